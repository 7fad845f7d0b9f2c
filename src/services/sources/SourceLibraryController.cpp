// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/SourceLibraryController.h"

#include "base/AtomicFile.h"
#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "base/ThreadContract.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/UserFacingErrorText.h"
#include "core/roles/TranscriptionControl.h"
#include "services/media/CausedFailureOf.h"
#include "services/media/DownloadedMediaRemoval.h"
#include "services/media/MediaDownloader.h"
#include "services/sources/ForwardedStop.h"
#include "services/sources/OrderedJsonArray.h"
#include "services/sources/SourceSamples.h"
#include "services/sources/StoredList.h"

#include <QDir>
#include <QJsonArray>
#include <QPointer>

namespace qm {

namespace {

const QString fileName = QStringLiteral("sources.json");
const QString readFallback = QStringLiteral("Could not read that link — check the URL or try again.");

QString description(const std::exception& error)
{
    return QString::fromStdString(error.what());
}

} // namespace

// Decodes a downloaded file and transcribes its samples; what went wrong is
// kept apart, as the source's error tells the two failures apart.
SourceLibraryController::Transcription SourceLibraryController::decodeAndTranscribe(
    const QString& file, const QString& title, const Decoder& decode, TranscriptionControl& service,
    std::stop_token token)
{
    Transcription outcome;
    try {
        std::vector<float> samples = decode(file, token);
        try {
            outcome.text = service.transcribe(std::move(samples), QStringLiteral("Source: ") + title, false,
                                              std::nullopt, false, false, token);
        } catch (const CancellationError&) {
            outcome.cancelled = true;
        } catch (const std::exception&) {
            outcome.transcriptionFailure = causedFailureOf(std::current_exception());
        }
    } catch (const CancellationError&) {
        outcome.cancelled = true;
    } catch (const std::exception&) {
        outcome.decodeFailure = causedFailureOf(std::current_exception());
    }
    return outcome;
}

SourceLibraryController::SourceLibraryController(const QString& directory, Dependencies dependencies,
                                                 QObject* parent)
    : QObject(parent), m_directory(directory), m_deps(std::move(dependencies))
{
    if (!m_deps.fetch)
        m_deps.fetch = [](const QUrl& url, std::stop_token token) {
            return MediaDownloader::downloadAudio(url, std::move(token), {});
        };
    if (!m_deps.decode)
        m_deps.decode = decodeSamples;
    if (!m_deps.now)
        m_deps.now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!m_deps.removeMedia)
        m_deps.removeMedia = [this](const QString& path) {
            m_removals.start([path](std::stop_token) { removeDownloadedMedia(path); });
        };
    QDir().mkpath(m_directory); // a failure shows when the first save is logged
    removeOrphanedTemporaryFiles(filePath());
    load();
}

SourceLibraryController::~SourceLibraryController()
{
    for (const auto& fetch : std::as_const(m_fetches))
        fetch->stop.request_stop();
}

QString SourceLibraryController::filePath() const
{
    return QDir(m_directory).filePath(fileName);
}

void SourceLibraryController::load()
{
    m_sources = loadStoredList<TrackedSource>(filePath(), QStringLiteral("SourceLibrary: could not load sources.json: "),
                                              m_deps.now(), TrackedSource::fromJson);
}

void SourceLibraryController::save()
{
    std::vector<json::OrderedObject> objects;
    for (const TrackedSource& source : std::as_const(m_sources))
        objects.push_back(source.toJson());
    try {
        writeFileAtomically(filePath(), writeOrderedArray(objects), privateFileMode);
    } catch (const std::exception& error) {
        QuillmarshLog::download.error(
            QStringLiteral("SourceLibrary: could not save sources.json — tracked sources will be lost on restart: ")
            + description(error));
    }
}

void SourceLibraryController::setActiveSource(std::optional<TrackedSource> source)
{
    QM_EXPECT_MAIN_THREAD();
    m_active = std::move(source);
    emit changed();
}

QString SourceLibraryController::sourceLabelForURL(const QUrl& url)
{
    const QString host = url.host().toLower();
    static const std::pair<const char*, const char*> labels[] = {
        {"youtube", "YouTube"}, {"youtu.be", "YouTube"},   {"vimeo", "Vimeo"},   {"soundcloud", "SoundCloud"},
        {"podcasts.apple", "Apple Podcasts"}, {"spotify", "Spotify"}, {"twitch", "Twitch"},
    };
    for (const auto& [part, label] : labels)
        if (host.contains(QLatin1String(part)))
            return QString::fromLatin1(label);
    return QStringLiteral("Web");
}

std::optional<TrackedSource> SourceLibraryController::add(const QString& linkText)
{
    QM_EXPECT_MAIN_THREAD();
    // Spaces and tabs only: a line break in the text is refused with it.
    qsizetype begin = 0;
    qsizetype end = linkText.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(linkText.at(begin)))
        ++begin;
    while (end > begin && blank(linkText.at(end - 1)))
        --end;
    const QString trimmed = linkText.mid(begin, end - begin);
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || !url.scheme().startsWith(QLatin1String("http"))
        || trimmed.contains(QLatin1Char('\n')) || trimmed.contains(QLatin1Char('\r')))
        return std::nullopt;
    for (const TrackedSource& source : std::as_const(m_sources)) {
        if (source.url == trimmed) {
            setActiveSource(source);
            return source;
        }
    }
    TrackedSource source;
    source.id = QUuid::createUuid();
    source.addedAt = QDateTime::fromSecsSinceEpoch(m_deps.now().toSecsSinceEpoch(), Qt::UTC);
    source.url = trimmed;
    source.title = url.host().isEmpty() ? trimmed : url.host();
    source.sourceLabel = sourceLabelForURL(url);
    m_sources.prepend(source);
    m_active = source;
    save();
    emit changed();
    startFetch(source.id);
    return source;
}

void SourceLibraryController::retry(const QUuid& id)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_fetches.contains(id))
        return;
    auto source = find(id);
    if (!source)
        return;
    source->status = TrackedSource::Status::pending;
    source->lastError.reset();
    for (TrackedSource& element : m_sources)
        if (element.id == id)
            element = *source;
    save();
    emit changed();
    startFetch(id);
}

void SourceLibraryController::remove(const QUuid& id)
{
    QM_EXPECT_MAIN_THREAD();
    if (const auto fetch = m_fetches.value(id)) {
        fetch->stop.request_stop();
        endFetch(id);
    }
    m_sources.removeIf([&](const TrackedSource& source) { return source.id == id; });
    if (m_active && m_active->id == id)
        m_active.reset();
    save();
    emit changed();
}

void SourceLibraryController::attach(TranscriptionControl& service, std::function<bool()> ready)
{
    QM_EXPECT_MAIN_THREAD();
    m_transcription = &service;
    m_ready = std::move(ready);
    QList<QUuid> unfinished;
    for (TrackedSource& source : m_sources) {
        if (source.status == TrackedSource::Status::ready || source.status == TrackedSource::Status::failed)
            continue;
        source.status = TrackedSource::Status::pending;
        unfinished.append(source.id);
    }
    if (unfinished.isEmpty())
        return;
    save();
    emit changed();
    for (const QUuid& id : unfinished)
        startFetch(id);
}

void SourceLibraryController::startFetch(const QUuid& id)
{
    if (m_fetches.contains(id))
        return;
    m_fetches.insert(id, std::make_shared<Fetch>());
    m_waiting.append(id);
    startWaitingFetches();
}

void SourceLibraryController::startWaitingFetches()
{
    while (m_running < maxRunningFetches && !m_waiting.isEmpty()) {
        const QUuid id = m_waiting.takeFirst();
        const auto fetch = m_fetches.value(id);
        if (!fetch)
            continue;
        fetch->running = true;
        ++m_running;
        run(id);
    }
}

void SourceLibraryController::endFetch(const QUuid& id)
{
    const auto fetch = m_fetches.take(id);
    m_waiting.removeAll(id);
    if (fetch && fetch->running)
        --m_running;
    // Leave the queue's next start to the event loop: `endFetch` may run
    // inside a call that still works on the list.
    QPointer<SourceLibraryController> self(this);
    QMetaObject::invokeMethod(this, [self] {
        if (self)
            self->startWaitingFetches();
    }, Qt::QueuedConnection);
}

bool SourceLibraryController::fetchStopped(const QUuid& id) const
{
    const auto fetch = m_fetches.value(id);
    return !fetch || fetch->stop.stop_requested();
}

std::optional<TrackedSource> SourceLibraryController::find(const QUuid& id) const
{
    for (const TrackedSource& source : m_sources)
        if (source.id == id)
            return source;
    return std::nullopt;
}

bool SourceLibraryController::update(const TrackedSource& source, bool withSave)
{
    for (TrackedSource& element : m_sources) {
        if (element.id != source.id)
            continue;
        element = source;
        if (m_active && m_active->id == source.id)
            m_active = source;
        if (withSave)
            save();
        emit changed();
        return true;
    }
    return false;
}

void SourceLibraryController::fail(const QUuid& id, const QString& message, bool withSave)
{
    if (auto source = find(id)) {
        source->status = TrackedSource::Status::failed;
        source->lastError = message;
        update(*source, withSave);
    }
    endFetch(id);
}

void SourceLibraryController::run(const QUuid& id)
{
    auto source = find(id);
    if (!source) {
        endFetch(id);
        return;
    }
    source->status = TrackedSource::Status::fetching;
    update(*source, false);
    const QUrl url(source->url, QUrl::StrictMode);
    if (!url.isValid()) {
        fail(id, formatPlaceholders(localized(QStringLiteral("This link is not valid: %@")), {source->url}));
        return;
    }
    m_work.start(
        this,
        [url, fetch = m_deps.fetch, stop = m_fetches.value(id)->stop](std::stop_token drain) {
            const ForwardedStop stopped(stop, std::move(drain));
            FetchOutcome outcome;
            try {
                outcome.result = fetch(url, stopped.token());
            } catch (const CancellationError&) {
            } catch (const std::exception&) {
                outcome.failure = causedFailureOf(std::current_exception());
            }
            return outcome;
        },
        [this, id, link = source->url](const FetchOutcome& outcome) { fetched(id, link, outcome); });
}

void SourceLibraryController::fetched(const QUuid& id, const QString& link, const FetchOutcome& outcome)
{
    if (outcome.result) {
        downloaded(id, *outcome.result);
    } else if (outcome.failure && !fetchStopped(id)) {
        QuillmarshLog::download.error(QStringLiteral("SourceLibrary: source fetch failed for ") + link
                                      + QStringLiteral(": ") + outcome.failure->message);
        fail(id, userFacingErrorMessage(*outcome.failure, readFallback));
    } else if (m_fetches.contains(id)) {
        endFetch(id);
    }
}

void SourceLibraryController::downloaded(const QUuid& id, const MediaDownloader::DownloadResult& result)
{
    auto source = find(id);
    if (fetchStopped(id) || !source) {
        m_deps.removeMedia(result.audioFile);
        if (m_fetches.contains(id))
            endFetch(id);
        return;
    }
    if (result.metadata && result.metadata->title && !result.metadata->title->isEmpty())
        source->title = *result.metadata->title;
    source->status = TrackedSource::Status::transcribing;
    update(*source, false);
    if (!m_transcription || !m_ready || !m_ready()) {
        m_deps.removeMedia(result.audioFile);
        fail(id, localized(QStringLiteral("The speech engine is still loading — try again in a moment")));
        return;
    }
    m_work.start(
        this,
        [file = result.audioFile, title = source->title, decode = m_deps.decode, service = m_transcription,
         stop = m_fetches.value(id)->stop](std::stop_token drain) {
            const ForwardedStop stopped(stop, std::move(drain));
            return decodeAndTranscribe(file, title, decode, *service, stopped.token());
        },
        [this, id, file = result.audioFile](const Transcription& outcome) { decoded(id, file, outcome); });
}

void SourceLibraryController::decoded(const QUuid& id, const QString& file, const Transcription& outcome)
{
    m_deps.removeMedia(file);
    if (outcome.cancelled && m_transcription)
        m_transcription->setProgressNote(localized(QStringLiteral("Cancelled")));
    if (outcome.transcriptionFailure) {
        const QString& words = outcome.transcriptionFailure->message;
        QuillmarshLog::transcribe.error(QStringLiteral("Interactive transcription failed: ") + words);
        if (m_transcription)
            m_transcription->setFailureNote(formatPlaceholders(localized(QStringLiteral("Failed: %@")), {words}),
                                            outcome.transcriptionFailure->cause);
    }
    transcribed(id, outcome.text, outcome.decodeFailure, outcome.transcriptionFailure);
}

void SourceLibraryController::transcribed(const QUuid& id, const QString& text,
                                          const std::optional<CausedFailure>& decodeFailure,
                                          const std::optional<CausedFailure>& transcriptionFailure)
{
    auto source = find(id);
    if (fetchStopped(id) || !source) {
        if (m_fetches.contains(id))
            endFetch(id);
        return;
    }
    if (decodeFailure) {
        QuillmarshLog::download.error(QStringLiteral("SourceLibrary: source fetch failed for ") + source->url
                                      + QStringLiteral(": ") + decodeFailure->message);
        fail(id, userFacingErrorMessage(*decodeFailure, readFallback));
        return;
    }
    // The service's own failure, kept as it said it: "no speech" would send
    // the user looking at the link instead of at what broke.
    if (transcriptionFailure) {
        fail(id, userFacingErrorMessage(*transcriptionFailure, transcriptionFailure->message));
        return;
    }
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        QuillmarshLog::download.error(QStringLiteral("SourceLibrary: speech recognition produced no usable transcript for ")
                                      + source->url);
        source->transcript.clear();
        source->status = TrackedSource::Status::failed;
        source->lastError =
            localized(QStringLiteral("No speech or captions were found in this source. Check the link or try again."));
    } else {
        source->transcript = trimmed;
        source->status = TrackedSource::Status::ready;
        source->lastError.reset();
    }
    update(*source, true);
    endFetch(id);
}

} // namespace qm
