// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/AppleSpeechEngine.h"
#include "speech/SpeechObjects.h"

#include "base/CancellationError.h"
#include "base/Clock.h"
#include "core/Localization.h"
#include "resources/LocalComputeCoordinator.h"
#include "speech/system/internal/AppleSpeechInstallRace.h"
#include "speech/system/SystemSpeechAssetRequest.h"
#include "speech/system/SystemSpeechProvider.h"
#include "speech/system/SystemSpeechRecognition.h"

#include <QLocale>

#include <cmath>

namespace qm {

namespace {

// The engine runs on worker threads, so texts are looked up with the
// any-thread lookup.
QString text(const char16_t* key)
{
    return localizedFromDefaults(QString::fromUtf16(key));
}

// True when nothing but spaces and tabs remains: line breaks count as content,
// as the recogniser may deliver a result made only of them.
bool isBlankPiece(const QString& piece)
{
    for (QChar c : piece)
        if (c != u' ' && c != u'\t')
            return false;
    return true;
}

// NaN and infinite times become 0, so a segment's start and end are finite unless the double
// exceeds the float range.
float finiteSeconds(double seconds)
{
    return std::isfinite(seconds) ? static_cast<float>(seconds) : 0.0f;
}

} // namespace

QString AppleSpeechEngine::displayName()
{
    return text(u"System speech (English)");
}

QString AppleSpeechEngine::modelIdentifier()
{
    // A plain literal and not a looked-up text, so the recorded value does not change with the
    // interface language.
    return u"pocketsphinx-en-us"_qs;
}

// The base class gets the message as UTF-8 for what(), while m_message keeps the QString for
// message().
AppleSpeechEngine::EngineError::EngineError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

AppleSpeechEngine::EngineError AppleSpeechEngine::EngineError::noModel(const QString& name)
{
    return EngineError(text(u"System speech (English) has no model for “%@” on this computer. Pick another language, "
                            u"or switch to the built-in speech engine in Settings → Models & Quality.")
                           .replace(u"%@"_qs, name));
}

AppleSpeechEngine::EngineError AppleSpeechEngine::EngineError::downloadCancelled()
{
    return EngineError(text(u"Download cancelled."));
}

AppleSpeechEngine::EngineError AppleSpeechEngine::EngineError::ceilingPassed()
{
    return EngineError(text(u"The Apple speech model did not finish downloading. Check the internet connection, or "
                            u"switch to the built-in speech engine in Settings → Models & Quality."));
}

AppleSpeechEngine::AppleSpeechEngine(std::shared_ptr<SystemSpeechProvider> provider,
                                     SystemSpeechDownloadList& downloads, LocalComputeCoordinator& compute,
                                     Clock& clock)
    : m_provider(std::move(provider))
    , m_downloads(downloads)
    , m_compute(compute)
    , m_clock(clock)
{
}

// Only asks running installations to stop. Each installer thread is joined by the ensureAssets
// call that started it.
AppleSpeechEngine::~AppleSpeechEngine()
{
    std::lock_guard lock(m_mutex);
    for (auto& [key, entry] : m_assetInstallTasks)
        entry.stop.request_stop();
}

AppleSpeechEngine& AppleSpeechEngine::shared()
{
    return SpeechObjects::process().systemSpeech();
}

std::optional<QString> AppleSpeechEngine::resolveLocale(const std::optional<QString>& language) const
{
    if (language)
        return m_provider->supportedLocale(*language);
    // QLocale().name() gives language and territory, such as "de_DE". An explicit language that is
    // not supported does not fall back to this path.
    return m_provider->automaticLocale(QLocale().name());
}

AppleSpeechEngine::Transcription AppleSpeechEngine::transcribe(const QString& path,
                                                               const std::optional<QString>& language,
                                                               const Progress& progress, std::stop_token token,
                                                               LocalComputeCoordinator::Workload workload,
                                                               std::shared_ptr<LiveSpeechSession> session)
{
    const std::optional<QString> locale = resolveLocale(language);
    if (!locale)
        throw EngineError::noModel(language ? *language : text(u"auto"));
    // The model is installed before the file is opened and before the permit is requested, so a
    // long download does not keep other compute work waiting. The caller's token is not passed on,
    // so it does not interrupt this step.
    ensureAssets(*locale, progress);
    const std::unique_ptr<SystemSpeechRecognition> recognition = m_provider->openFile(path, *locale);
    if (session)
        recognition->continueSession(std::move(session));
    const auto permit = m_compute.acquire(workload, token);
    CollectedResults collected;
    // The permit is given back on success and on failure alike, and each path waits for the
    // release to finish before it leaves this method.
    try {
        collected = collectResults(*recognition, token);
    } catch (...) {
        permit->release().wait();
        throw;
    }
    permit->release().wait();
    // Only the outer ends of the joined text are trimmed; the spacing between pieces stays as the
    // recogniser delivered it.
    return {collected.text.trimmed(), std::move(collected.segments), *locale, collected.understood,
            collected.doubtful};
}

AppleSpeechEngine::CollectedResults AppleSpeechEngine::collectResults(SystemSpeechRecognition& recognition,
                                                                      std::stop_token token)
{
    CollectedResults collected;
    recognition.run([&](const SystemSpeechResult& result) { appendResult(collected, result); }, std::move(token));
    // Both verdicts are read after run() has returned, when the recogniser has heard the whole
    // recording. If run() throws, the results gathered so far are dropped.
    collected.understood = recognition.understood();
    collected.doubtful = recognition.doubtful();
    return collected;
}

// Adds one result to the joined text and to the segments. For "hello ", "  " and "world" the text
// becomes "hello world" with segments 0 and 1: the blank piece is skipped before an id is given,
// so ids always equal the position in the vector. A piece made only of a line break is kept and
// gives a segment with empty text.
void AppleSpeechEngine::appendResult(CollectedResults& collected, const SystemSpeechResult& result)
{
    if (isBlankPiece(result.text))
        return;
    collected.text += result.text;
    TranscriptionSegment segment;
    segment.id = static_cast<int>(collected.segments.size());
    segment.start = finiteSeconds(result.start);
    segment.end = finiteSeconds(result.end);
    segment.text = result.text.trimmed();
    segment.tokenLogProbs = {QMap<QString, float>{}};
    collected.segments.push_back(std::move(segment));
}

// The first caller for a locale starts the installer thread and registers it in
// m_assetInstallTasks; later callers find the entry and wait for the same outcome, including its
// failure. A null request means there is nothing to install.
void AppleSpeechEngine::ensureAssets(const QString& locale, const Progress& progress)
{
    std::unique_ptr<SystemSpeechAssetRequest> request = m_provider->assetInstallationRequest(locale);
    if (!request)
        return;
    // Lower case makes "en_US" and "en_us" share one installation.
    const QString key = locale.toLower();
    std::unique_lock lock(m_mutex);
    if (const auto running = m_assetInstallTasks.find(key); running != m_assetInstallTasks.end()) {
        // The outcome is taken out under the lock because the starter may erase the entry as soon
        // as the mutex is free.
        OneShot<bool> outcome = running->second.outcome;
        lock.unlock();
        request.reset(); // only the starter's request is installed
        outcome.wait();
        return;
    }
    // The installation runs on its own thread, so that cancelling a caller never
    // cancels an installation other callers may be waiting for.
    InstallEntry entry{QUuid::createUuid(), {}, {}};
    std::jthread installer([this, request = std::move(request), locale, progress,
                            outcome = entry.outcome](std::stop_token stop) mutable {
        try {
            installAssets(*request, locale, progress, stop);
            outcome.resume(true);
        } catch (...) {
            outcome.fail(std::current_exception());
        }
    });
    // Stored so that the destructor can stop this thread through the table.
    entry.stop = installer.get_stop_source();
    m_assetInstallTasks.emplace(key, entry);
    // The mutex must be free before the wait: clearInstallTask locks it again, and other callers
    // need it to join this installation.
    lock.unlock();
    try {
        entry.outcome.wait();
    } catch (...) {
        // A failed installation leaves the table too, so the next caller starts a new one instead
        // of meeting the old error.
        clearInstallTask(key, entry.id);
        throw;
    }
    clearInstallTask(key, entry.id);
}

// Runs the download on one thread and the progress monitor on another while this thread waits for
// the outcome. Both use references to the request and are joined before this method returns, so
// even after the ceiling it returns only when the download thread has ended.
void AppleSpeechEngine::installAssets(SystemSpeechAssetRequest& request, const QString& locale,
                                      const Progress& progress, std::stop_token token)
{
    const QString id = downloadID(locale);
    DownloadTask download;
    download.thread = std::jthread([&request, outcome = download.outcome](std::stop_token stop) mutable {
        try {
            request.downloadAndInstall(stop);
            outcome.resume(true);
        } catch (...) {
            outcome.fail(std::current_exception());
        }
    });
    // The item is listed before the monitor starts, so the first progress update has a row to
    // change.
    m_downloads.replace(downloadItem(locale, download.thread.get_stop_source()));
    std::jthread monitor([&](std::stop_token stop) { pollProgress(request, id, progress, stop); });
    // The monitor is joined before the item is removed, so no progress update can follow the
    // removal.
    const auto endMonitor = [&] {
        monitor.request_stop();
        monitor.join();
        m_downloads.remove(id);
    };
    try {
        // A CancellationError can come from the token or from the download itself, for instance
        // after a cancel in the download list. Both reach the user as "Download cancelled."; other
        // errors pass through unchanged.
        awaitInstallWithCeiling(download, token, m_clock);
    } catch (const CancellationError&) {
        download.cancel();
        endMonitor();
        throw EngineError::downloadCancelled();
    } catch (...) {
        download.cancel();
        endMonitor();
        throw;
    }
    endMonitor();
}

SystemSpeechDownloadList::Item AppleSpeechEngine::downloadItem(const QString& locale,
                                                               std::stop_source download) const
{
    SystemSpeechDownloadList::Item item;
    item.id = downloadID(locale);
    item.displayName = text(u"Apple speech model") + u" · "_qs + locale;
    item.note = text(u"The system downloads this model itself the first time");
    item.destination = text(u"system storage, managed by the operating system");
    // The captured stop source shares its state with the download thread, so the item can stop the
    // download without a reference to the thread.
    item.cancel = [download]() mutable { download.request_stop(); };
    return item;
}

void AppleSpeechEngine::pollProgress(SystemSpeechAssetRequest& request, const QString& id,
                                     const Progress& progress, std::stop_token token)
{
    while (!token.stop_requested()) {
        const double fraction = request.fractionCompleted();
        if (progress) {
            // The percentage is cut, not rounded: 0.428 gives 42, and "%d%%" then becomes "42%".
            // The list receives the exact fraction, even when no progress callback was given.
            const int percent = static_cast<int>(fraction * 100.0);
            progress(text(u"Downloading Apple speech model… %d%%")
                         .replace(u"%d"_qs, QString::number(percent))
                         .replace(u"%%"_qs, u"%"_qs));
        }
        m_downloads.update(id, fraction, QString());
        try {
            cancellableSleep(progressPollInterval, token, m_clock);
        } catch (const CancellationError&) {
            // The loop's own check ends the monitor.
        }
    }
}

// Three parties race to settle the outcome: the token's callback, the waiter on the download and
// the timer. The handle is woken by the winner and rethrows its error, if any. Leaving the method
// joins the waiter, which ends only with the download's own outcome, so the token and the ceiling
// must also cancel the download.
void AppleSpeechEngine::awaitInstallWithCeiling(DownloadTask& download, std::stop_token token, Clock& clock)
{
    const auto race = std::make_shared<AppleSpeechInstallRace>();
    // Runs on the cancelling thread, or here at once when already cancelled.
    std::stop_callback cancelInstall(token, [&download, race] {
        download.cancel();
        if (race->finish(std::make_exception_ptr(CancellationError())))
            race->cancelTimeout();
    });
    AppleSpeechInstallRace::Handle handle;
    race->attach(handle);
    std::jthread waiter([outcome = download.outcome, race]() mutable {
        try {
            outcome.wait();
            if (race->finish(nullptr))
                race->cancelTimeout();
        } catch (...) {
            if (race->finish(std::current_exception()))
                race->cancelTimeout();
        }
    });
    std::jthread timer([&download, &clock, race](std::stop_token stop) {
        try {
            // This sleep is cut short when the timer is stopped, either by a winner through
            // cancelTimeout or by the jthread's destructor, so a quick download does not wait out
            // the ceiling.
            cancellableSleep(installationCeiling, stop, clock);
        } catch (const CancellationError&) {
            return;
        }
        // The race is settled before the download is cancelled. The other way round, the
        // download's cancellation could arrive first and the user would read "Download cancelled."
        // instead of the ceiling's message.
        if (race->finish(std::make_exception_ptr(EngineError::ceilingPassed())))
            download.cancel();
    });
    race->setTimeoutTask(timer.get_stop_source());
    handle.wait();
}

// Lowers the case and turns each code point that is no letter or number into a hyphen, so "en_US"
// and "en-US" both give "applespeech.en-us". Working on code points keeps surrogate pairs whole.
QString AppleSpeechEngine::downloadID(const QString& localeIdentifier)
{
    QString id = u"applespeech."_qs;
    for (char32_t c : localeIdentifier.toLower().toUcs4())
        id += QChar::isLetterOrNumber(c) ? QString::fromUcs4(&c, 1) : u"-"_qs;
    return id;
}

// Erases the entry only if it still belongs to the installation named by `id`, so a late clean-up
// cannot remove a newer installation under the same key.
void AppleSpeechEngine::clearInstallTask(const QString& key, const QUuid& id)
{
    std::lock_guard lock(m_mutex);
    if (const auto entry = m_assetInstallTasks.find(key); entry != m_assetInstallTasks.end() && entry->second.id == id)
        m_assetInstallTasks.erase(entry);
}

bool AppleSpeechEngine::hasInstallTask(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_assetInstallTasks.contains(key);
}

} // namespace qm
