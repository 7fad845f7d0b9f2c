// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/TranslationJobController.h"

#include "base/AtomicFile.h"
#include "base/Clock.h"
#include "base/MainThread.h"
#include "base/ThreadContract.h"
#include "core/AppFolders.h"
#include "core/FeedbackContext.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/SanitizedFileName.h"
#include "core/roles/ProductHealthControl.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/TranslationLanguage.h"
#include "library/TelemetryFailureCategory.h"
#include "platform/FileManager.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "translation/engine/ChatProtocol.h"
#include "translation/engine/ModelNames.h"
#include "translation/engine/RouteAndWarmUp.h"
#include "translation/jobs/SubtitleText.h"
#include "translation/jobs/TargetLanguageCode.h"
#include "translation/jobs/TranslationFailureClassifier.h"
#include "translation/jobs/TranslationJobRules.h"
#include "translation/jobs/TranslationJobRun.h"
#include "translation/jobs/TranslationModelChoice.h"
#include "translation/jobs/TranslationResultDeletion.h"
#include "translation/jobs/TranslationResultPlan.h"
#include "translation/jobs/TranslationResumeError.h"
#include "translation/jobs/TranslationWorkPools.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace qm {

namespace {

// Runs translation jobs for the interface: it keeps the published state on the main thread, gives
// each job to a worker pool and takes reports back as posted work. start() and
// translateSubtitles() lead to launch(), which resets the state, makes a new stop flag and token
// and queues a TranslationJobRun; the run reports through onMain, and endRun() closes it.
// Deletions and model warm-ups have pools of their own. Jobs and deletions shut each other out
// through isRunning and isDeletingResults, which works because both flags are checked and set on
// the main thread.
const QString separator = QStringLiteral(" \u00B7 ");

QString styleLabel(TranslationEngine::Style style)
{
    switch (style) {
    case TranslationEngine::Style::literary: return u"Literary"_qs;
    case TranslationEngine::Style::natural: return u"Natural"_qs;
    case TranslationEngine::Style::literal: return u"Literal"_qs;
    }
    // Reached only by a value outside the enumeration; launch() falls back to the same style for
    // an unknown name.
    return u"Natural"_qs;
}

QStringList localPaths(const QList<QUrl>& urls)
{
    QStringList paths;
    // A URL that names no local file gives an empty path and is not skipped, so the result has as
    // many entries as the input.
    for (const QUrl& url : urls)
        paths.append(url.toLocalFile());
    return paths;
}

// Every output planned before anything moves: one output without proof of
// ownership refuses the whole list.
void deleteOwnedOutputs(const QStringList& outputs)
{
    QList<TranslationResultDeletion::Plan> plans;
    for (const QString& output : outputs) {
        const std::optional<QString> source = TranslationResultDeletion::sourceURL(output);
        if (!source)
            throw TranslationResumeError(TranslationResumeError::Code::writeNoPermission);
        plans.append(TranslationResultDeletion::plan(*source, output));
    }
    TranslationResultDeletion::deleteResults(plans);
}

} // namespace

TranslationJobController::TranslationJobController(TranslationJobEnvironment environment, QObject* parent)
    : TranslationJobControl(parent), m_env(std::move(environment))
{
    // Parts of the environment left unset get the system's own, so a caller passes just what it
    // wants to replace. The history lookup, the model-on-disk check and product health get no
    // default and are tested where they are used.
    if (!m_env.clock)
        m_env.clock = &Clock::system();
    if (!m_env.defaults)
        m_env.defaults = &UserDefaults::standard();
    if (!m_env.notifications)
        m_env.notifications = &NotificationCenter::current();
    if (!m_env.fileManager)
        m_env.fileManager = &FileManager::desktop();
    if (!m_env.processActivity)
        m_env.processActivity = &ProcessActivity::system();
    if (!m_env.admittedModelSize)
        m_env.admittedModelSize = &TranslationModelChoice::admittedOnThisComputer;
    if (m_env.subtitlesFolder.isEmpty())
        m_env.subtitlesFolder = QDir(appDocumentsFolder(u"History"_qs)).filePath(u"History"_qs);
    // Held by the last member alone, so that they drain first.
    m_pools = m_env.pools ? std::exchange(m_env.pools, nullptr) : std::make_shared<TranslationWorkPools>();
    // Needs m_env.defaults, so it has to follow the defaults above. The stored override lasts
    // until the first refreshModels(), which clears it together with its setting.
    const std::optional<QString> stored = SettingsKeys::translateModelOverride.stored(*m_env.defaults);
    setSelectedModelOverride(stored);
    // Set directly and without draftChanged, since nobody can be connected to an object still
    // under construction. An empty answer leaves the draft without a target.
    if (const QString target = defaultDraftTarget(interfaceLanguageCode(), m_draftSourceLanguage); !target.isEmpty())
        m_draftTargets = {target};
}

QString TranslationJobController::defaultDraftTarget(const QString& interfaceLanguage, const QString& sourceLanguage)
{
    // English, the language documents are most often shared in, for a reader
    // of another interface language. Translating into the interface's own
    // language or the source's is never what is meant first, and any other
    // language would be an arbitrary pick: then none, and the reader chooses.
    const QString english = QStringLiteral("en");
    // Interface "de" with source "fr" gives "en"; interface "de" with source "en" gives nothing.
    if (interfaceLanguage == english || sourceLanguage == english)
        return {};
    return english;
}

TranslationJobController::~TranslationJobController()
{
    // A job waiting for this thread gives up on its stop, so draining the
    // pools (the last member) never waits for this thread.
    m_cancelled->store(true);
    m_stop.request_stop();
}

void TranslationJobController::apply(const std::function<void(Published&)>& change)
{
    QM_EXPECT_MAIN_THREAD();
    // The change runs at once and is followed by one signal, so fields changed in one call are
    // seen together. The function must not keep the reference.
    change(m_published);
    emit changed();
}

void TranslationJobController::start(const Job& job, bool forceRetranslate)
{
    QM_EXPECT_MAIN_THREAD();
    // A deletion in progress also refuses a start, because the new job could write the very
    // outputs that are being removed. The refusal is silent: a caller finds out through
    // isRunning().
    if (isRunning() || isDeletingResults() || job.files.isEmpty() || job.targetLanguages.isEmpty())
        return;
    // A target becomes a folder name beside the source: "..", "../x" or
    // "a/b" would write elsewhere, so only code-shaped targets are taken.
    for (const QString& target : job.targetLanguages) {
        // One bad target refuses the whole job, before any state has changed.
        if (!isTargetLanguageCode(target)) {
            QuillmarshLog::translate.error(u"TranslationJob: refused a target that is no language code: "_qs + target);
            return;
        }
    }
    // Taken and cleared at once, so the tag marks one job and the next plain one is "translate"
    // again. translateSubtitles() tests the same conditions before it sets the tag, which keeps
    // the early returns above from leaving it to a later job.
    const QString kindTag = m_nextJobKind.value_or(u"translate"_qs);
    m_nextJobKind.reset();
    launch(job, forceRetranslate, kindTag);
}

void TranslationJobController::launch(const Job& job, bool forceRetranslate, const QString& kindTag)
{
    State& state = m_published.state;
    state.last = job;
    forgetOutcome();

    // Has to come before the next line: it sets m_published.server, which is dereferenced there
    // without a check.
    refreshModels();
    const TranslationEngine::Server backend = *m_published.server;
    const bool thinkingOn = effectiveThinking(job.thinking, backend, true);
    // An unknown style name is no error and becomes natural.
    const TranslationEngine::Style style =
        TranslationEngine::styleFromRawValue(job.style).value_or(TranslationEngine::Style::natural);
    // The remembered job holds the setting the run really uses, which may differ from the one
    // asked for.
    state.last->thinking = thinkingOn;

    // New objects, not the old ones reset: a run that is still winding down may hold the previous
    // flag and token, and clearing its flag would set it going again.
    m_cancelled = std::make_shared<std::atomic_bool>(false);
    m_stop = std::stop_source();
    // Set here and not by the worker, so a second start() is refused even while this job still
    // waits in the pool.
    state.isRunning = true;
    state.completedOutputs.clear();
    state.chapterDone = 0;
    state.chapterTotal = 0;
    state.etaText.clear();
    m_published.totalUnits = 0;
    m_published.completedUnits = 0;
    // Keeps what stands before the first " (", so a label of the form "A (B)" gives "A". A label
    // without a bracket stays whole.
    const QString tier = TranslationEngine::modelTierLabel(backend.model).section(u" ("_qs, 0, 0);
    const QString thinkingPart = thinkingOn ? u"Thinking ON"_qs : u"Thinking off"_qs;
    m_published.jobConfigLabel = tier + separator + thinkingPart + separator + styleLabel(style);
    // The same label without the model tier.
    m_published.publicJobConfigLabel = thinkingPart + separator + styleLabel(style);
    // Held until endRun() resets it, so the system knows of the work for as long as the run lasts.
    m_activity = m_env.processActivity->begin(u"Translating documents"_qs);
    emit changed();

    // The run works on another thread and must not read the published state, so it gets its own
    // copy of what it needs.
    TranslationJobRun::Inputs inputs;
    inputs.files = localPaths(job.files);
    inputs.sourceLanguage = job.sourceLanguage;
    inputs.targets = job.targetLanguages;
    inputs.thinking = thinkingOn;
    inputs.style = style;
    inputs.backend = backend;
    inputs.forceRetranslate = forceRetranslate;
    inputs.kindTag = kindTag;
    // The pointer is tested inside the posted work, on the main thread where the controller lives,
    // so the controller cannot go away between the test and the call. Work that arrives after its
    // end is dropped.
    auto onMain = [controller = QPointer(this)](std::function<void(TranslationJobController&)> work) {
        postToMainThread([controller, work = std::move(work)] {
            if (controller)
                work(*controller);
        });
    };
    // One flag per run, set when the worker has really returned. isRunning may fall earlier, when
    // endRun() is called.
    m_workerEnded = std::make_shared<std::atomic_bool>(false);
    // The pool runs one job at a time: a job started while the one before
    // winds down begins after it. A drain stops the job as Stop would.
    m_pools->runs.start([run = std::make_shared<TranslationJobRun>(std::move(inputs), *m_env.clock, *m_env.defaults,
                                                                  *m_env.notifications, m_env.documents, onMain,
                                                                  m_cancelled, m_stop.get_token()),
                         cancelled = m_cancelled, stop = m_stop, ended = m_workerEnded](std::stop_token drain) mutable {
        // If the drain has already begun, the callback fires at once, so a job whose turn comes
        // that late starts out stopped. It works on copies that share this job's own stop state,
        // so a newer job is not touched.
        const std::stop_callback relay(drain, [&] {
            cancelled->store(true);
            stop.request_stop();
        });
        run->run();
        ended->store(true);
    });
}

void TranslationJobController::stop()
{
    QM_EXPECT_MAIN_THREAD();
    if (!isRunning())
        return;
    // Only a request: isRunning stays true until endRun(), so a new start is refused until then.
    // Flag and token are raised together because the run passes both on, and code may look at
    // either one.
    m_cancelled->store(true);
    m_stop.request_stop();
    m_published.state.note = localized(u"Stopping…"_qs);
    emit changed();
}

QStringList TranslationJobController::existingOutputs() const
{
    QStringList existing;
    // Outputs that have been moved or deleted since are left out of the answer but stay in the
    // published list.
    for (const QString& path : localPaths(m_published.state.completedOutputs)) {
        if (QFileInfo(path).isFile())
            existing.append(path);
    }
    return existing;
}

bool TranslationJobController::hasCompletedOutputOnDisk()
{
    QM_EXPECT_MAIN_THREAD();
    for (const QString& path : localPaths(m_published.state.completedOutputs)) {
        if (QFileInfo(path).isFile())
            return true;
    }
    return false;
}

void TranslationJobController::revealCompletedOutputs()
{
    QM_EXPECT_MAIN_THREAD();
    revealFiles(localPaths(m_published.state.completedOutputs));
}

void TranslationJobController::revealFiles(const QStringList& paths)
{
    QM_EXPECT_MAIN_THREAD();
    QStringList existing;
    for (const QString& path : paths) {
        // Folders pass here too, unlike in existingOutputs(). A path given twice is shown once, in
        // its first place.
        if (QFileInfo::exists(path) && !existing.contains(path))
            existing.append(path);
    }
    // With nothing left to show, the file manager is not called at all.
    if (!existing.isEmpty())
        m_env.fileManager->revealFiles(existing);
}

// Deletes the last job's outputs that are still on disk. The callback may be empty; for a refusal
// or an empty list it runs before this method returns, otherwise after the deletion has ended.
void TranslationJobController::deleteResults(std::function<void(Deletion)> done)
{
    QM_EXPECT_MAIN_THREAD();
    if (isRunning() || isDeletingResults()) {
        if (done)
            done(Deletion::refused);
        return;
    }
    // Fixed here once, so the worker and the handler of its result speak of the same paths.
    const QStringList existing = existingOutputs();
    // Nothing on disk is the state the caller wanted, so it counts as deleted.
    if (existing.isEmpty()) {
        if (done)
            done(Deletion::deleted);
        return;
    }
    // Raised before the work is queued, which shuts out a job or a second deletion from this
    // moment on.
    m_published.state.isDeletingResults = true;
    emit changed();
    m_pools->deletions.start(
        this,
        [existing](std::stop_token) {
            // The worker function holds a copied list and no controller, and turns an exception
            // into false. The published state is changed only by the function after it.
            try {
                deleteOwnedOutputs(existing);
                return true;
            } catch (const std::exception&) {
                QuillmarshLog::translate.error(u"Deleting translation results failed: "_qs
                                               + TranslationEngine::errorDescription(std::current_exception()));
                return false;
            }
        },
        [this, existing, done = std::move(done)](bool deleted) {
            State& state = m_published.state;
            if (deleted) {
                // Only the paths that went into this deletion leave the list, and the last failure
                // is forgotten once the list is empty.
                state.completedOutputs.removeIf([&](const QUrl& url) { return existing.contains(url.toLocalFile()); });
                if (state.completedOutputs.isEmpty())
                    clearLastFailure();
            }
            // Lowered before the callback runs, so the callback may itself start a job or another
            // deletion.
            state.isDeletingResults = false;
            emit changed();
            if (done)
                done(deleted ? Deletion::deleted : Deletion::failed);
        });
}

// Deletes one result from a ready plan. The output need not belong to the last job, so the
// published list is not consulted first.
void TranslationJobController::deleteResult(const TranslationResultDeletion::Plan& plan,
                                            std::function<void(Deletion)> done)
{
    QM_EXPECT_MAIN_THREAD();
    if (isRunning() || isDeletingResults()) {
        if (done)
            done(Deletion::refused);
        return;
    }
    m_published.state.isDeletingResults = true;
    emit changed();
    m_pools->deletions.start(
        this,
        [plan](std::stop_token) {
            try {
                // Proven again from the disk there: the files may have changed since.
                TranslationResultDeletion::deleteResults({plan});
                return true;
            } catch (const std::exception&) {
                QuillmarshLog::translate.error(u"Deleting a translation result failed: "_qs
                                               + TranslationEngine::errorDescription(std::current_exception()));
                return false;
            }
        },
        [this, output = plan.output, done = std::move(done)](bool deleted) {
            State& state = m_published.state;
            // Does nothing when the output is not in the list. A remembered failure is left as it
            // is, unlike after deleteResults().
            if (deleted)
                state.completedOutputs.removeIf([&](const QUrl& url) { return url.toLocalFile() == output; });
            state.isDeletingResults = false;
            emit changed();
            if (done)
                done(deleted ? Deletion::deleted : Deletion::failed);
        });
}

void TranslationJobController::clearLastFailure()
{
    QM_EXPECT_MAIN_THREAD();
    forgetOutcome();
    emit changed();
}

// Emits nothing, so launch() can call it in the middle of its own changes; clearLastFailure() adds
// the signal. The completed outputs and the remembered job are not touched.
void TranslationJobController::forgetOutcome()
{
    State& state = m_published.state;
    state.lastSummary.clear();
    state.canResume = false;
    state.lastRunFailed = false;
    state.lastFailureReason.reset();
    state.lastFailureCause.reset();
    state.lastFailureCategory.reset();
    state.lastFailureAt.reset();
    state.lastFailureContext.reset();
    m_published.lastFailureCode.reset();
    m_published.translationRouteNotice.clear();
}

// Writes the item's segments to an SRT file and starts an ordinary job on that file. The answer
// tells a started job from a failed write and from having nothing to start.
SubtitleTranslationStart TranslationJobController::translateSubtitles(const QUuid& itemID, const QString& targetLanguage)
{
    QM_EXPECT_MAIN_THREAD();
    if (isRunning() || isDeletingResults() || targetLanguage.isEmpty() || !m_env.historyItem)
        return SubtitleTranslationStart::nothingToStart();
    // start() makes the same check, but here it comes before the SRT file is written, so a refused
    // target leaves no file behind.
    if (!isTargetLanguageCode(targetLanguage)) {
        QuillmarshLog::translate.error(u"TranslationJob: refused a subtitle target that is no language code: "_qs
                                       + targetLanguage);
        return SubtitleTranslationStart::nothingToStart();
    }
    const std::optional<HistoryItem> item = m_env.historyItem(itemID);
    if (!item || item->segments.empty())
        return SubtitleTranslationStart::nothingToStart();
    // The result is not looked at, because a folder that could not be made shows up as a failed
    // write below.
    QDir().mkpath(m_env.subtitlesFolder);
    // The item's id keeps two items with one source name from sharing a file.
    const QString name = sanitizedFileName(QFileInfo(item->sourceName).completeBaseName(), 80) + u' '
                         + item->id.toString(QUuid::WithoutBraces).left(8).toUpper() + u".srt"_qs;
    // An item from "talk.mp4" whose id begins with 1a2b3c4d gives "talk 1A2B3C4D.srt". The same
    // item gives the same name again, so a repeat replaces its file.
    const QString path = QDir(m_env.subtitlesFolder).filePath(name);
    try {
        writeUserFileAtomically(path, TranslationJobSubtitles::srtText(*item).toUtf8());
    } catch (const std::exception&) {
        const std::exception_ptr error = std::current_exception();
        recordUsage(u"job.subtitles.failed"_qs, {{u"cues"_qs, double(item->segments.size())}},
                    {{u"targets"_qs, targetLanguage}, {u"code"_qs, telemetryFailureCategory(error)}});
        return SubtitleTranslationStart::failed(
            formatPlaceholders(localized(u"Could not write the SRT: %@"_qs), {TranslationEngine::errorDescription(error)}));
    }
    // Set directly before start(), which takes the tag and clears it.
    m_nextJobKind = u"subtitles"_qs;
    start(Job{{QUrl::fromLocalFile(path)}, item->language, {targetLanguage}, false, u"natural"_qs}, false);
    // start() returns nothing, so the running flag tells whether the job was taken.
    return isRunning() ? SubtitleTranslationStart::started() : SubtitleTranslationStart::nothingToStart();
}

void TranslationJobController::refreshAvailableModels(std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    refreshModels();
    // refreshModels() is silent because launch() uses it too, so the signal is sent here. The
    // callback runs before this method returns.
    emit changed();
    if (done)
        done();
}

void TranslationJobController::refreshModels()
{
    const TranslationModelChoice choice = TranslationModelChoice::choose(
        m_env.admittedModelSize, SettingsKeys::builtinLLMModelRaw.read(*m_env.defaults));
    m_published.availableModels = choice.availableModels;
    m_published.modelSizes = choice.modelSizes;
    // Clearing goes through the setter so that the stored setting disappears as well; the server
    // below then follows the built-in choice alone.
    if (m_published.selectedModelOverride)
        setSelectedModelOverride(std::nullopt);
    m_published.server = TranslationEngine::builtInServer(choice.chosenId);
}

void TranslationJobController::useBuiltInModel(const QString& id)
{
    QM_EXPECT_MAIN_THREAD();
    const std::optional<BuiltinModel> model = BuiltinModels::fromRawValue(id);
    // An unknown id or a model this computer does not admit is ignored, and the present choice
    // stays.
    if (!model || !m_env.admittedModelSize(*model))
        return;
    // The setting and the server both get the resolved id, so they cannot name different models.
    const QString current = BuiltinModels::id(BuiltinModels::resolve(id));
    AppSettings::shared().applyManualModelChoice(current, AdaptiveModelRole::languageModel);
    m_published.server = TranslationEngine::builtInServer(current);
    emit changed();
}

void TranslationJobController::setDraftFiles(const QList<QUrl>& files)
{
    QM_EXPECT_MAIN_THREAD();
    // No signal for an unchanged value, so a view that writes back what it has just been told does
    // not start a loop.
    if (files == m_draftFiles)
        return;
    m_draftFiles = files;
    emit draftChanged();
}

void TranslationJobController::setDraftSourceLanguage(const QString& code)
{
    QM_EXPECT_MAIN_THREAD();
    if (code == m_draftSourceLanguage)
        return;
    m_draftSourceLanguage = code;
    emit draftChanged();
}

void TranslationJobController::setDraftTargets(const QStringList& codes)
{
    QM_EXPECT_MAIN_THREAD();
    QStringList sorted = codes;
    // Sorted and without duplicates, so the comparison below is one of sets: "fr, de, de" equals
    // "de, fr" and sends no signal.
    sorted.sort();
    sorted.removeDuplicates();
    if (sorted == m_draftTargets)
        return;
    m_draftTargets = sorted;
    emit draftChanged();
}

void TranslationJobController::setSelectedModelOverride(const std::optional<QString>& value)
{
    QM_EXPECT_MAIN_THREAD();
    // Sends no signal; callers that need one emit it after their other changes.
    m_published.selectedModelOverride = value;
    persistModelOverride();
}

void TranslationJobController::persistModelOverride()
{
    // No override removes the key instead of storing an empty text, so the next start reads it as
    // not set.
    if (m_published.selectedModelOverride)
        SettingsKeys::translateModelOverride.write(*m_env.defaults, *m_published.selectedModelOverride);
    else
        SettingsKeys::translateModelOverride.remove(*m_env.defaults);
}

bool TranslationJobController::isModelOnDisk() const
{
    QM_EXPECT_MAIN_THREAD();
    // False before a server has been chosen and also when the environment has no such check.
    return m_published.server && m_env.isModelOnDisk && m_env.isModelOnDisk(m_published.server->model);
}

void TranslationJobController::prewarm(int request)
{
    QM_EXPECT_MAIN_THREAD();
    // The last test also ensures that a server is set, which the capture below dereferences.
    if (request == 0 || !SettingsKeys::adaptiveSetupInstallCompleted.read(*m_env.defaults) || !isModelOnDisk())
        return;
    m_pools->warmUps.start(
        this,
        [server = *m_published.server](std::stop_token stop) {
            return TranslationEngine::warmUp(server, std::nullopt, std::move(stop));
        },
        [this](const std::optional<QString>& failure) {
            // A cancelled warm-up also arrives as a failure text and is filtered out here.
            if (failure && shouldReportWarmUpFailure(*failure))
                reportWarmUpFailure(*failure);
        });
}

void TranslationJobController::reportWarmUpFailure(const QString& message)
{
    QM_EXPECT_MAIN_THREAD();
    // Only logged: the published failure belongs to jobs, and a failed warm-up must not look like
    // one.
    QuillmarshLog::translate.error(u"Translation warm-up failed: "_qs + message);
}

void TranslationJobController::recordFailure(const std::optional<QString>& message, const std::optional<QString>& code,
                                             const std::optional<QString>& context, std::optional<FailureCause> cause)
{
    QM_EXPECT_MAIN_THREAD();
    // The same storing without a signal is open to callers that change more of the state in one
    // step.
    storeFailure(m_published, message, code, context, cause);
    emit changed();
}

void TranslationJobController::storeFailure(Published& published, const std::optional<QString>& message,
                                            const std::optional<QString>& code, const std::optional<QString>& context,
                                            std::optional<FailureCause> cause)
{
    const TranslationFailureClassification classification = classifyTranslationFailure(message, code, cause);
    published.lastFailureCode = code;
    // What is published is the cause's own sentence or the category's advice, not the raw message,
    // which only helps to find the category.
    published.state.lastFailureReason = localizedFromDefaults(classification.adviceKey);
    // The end marker counts as no cause, as in the classifier. An absent cause compares unequal to
    // it and stays absent.
    published.state.lastFailureCause = cause == FailureCause::count ? std::nullopt : cause;
    published.state.lastFailureCategory = classification.category;
    published.state.lastFailureAt = QDateTime::currentDateTimeUtc();
    // A context that is missing or blank is stored as none, so a reader need not test for empty
    // text.
    const QString trimmed = context.value_or(QString()).trimmed();
    published.state.lastFailureContext =
        trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

void TranslationJobController::recordUsage(const QString& name, const QMap<QString, double>& numbers,
                                           const QMap<QString, QString>& tags)
{
    QM_EXPECT_MAIN_THREAD();
    // Product health is optional; without it the event is dropped, and so are the two reports
    // below.
    if (m_env.productHealth)
        m_env.productHealth->recordTelemetryEvent(name, numbers, tags);
}

void TranslationJobController::reportOperationFailure(bool subtitles, FeedbackErrorCode code)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_env.productHealth)
        m_env.productHealth->reportOperationFailure(subtitles ? FeedbackContext::subtitles : FeedbackContext::translation,
                                                    code);
}

void TranslationJobController::reportTaskSucceeded(bool subtitles)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_env.productHealth)
        m_env.productHealth->reportTaskSucceeded(subtitles ? FeedbackContext::subtitles : FeedbackContext::translation);
}

void TranslationJobController::endRun()
{
    QM_EXPECT_MAIN_THREAD();
    // From here on start() and the deletions are allowed again. The outcome, the note and the
    // completed outputs stay for the interface to show.
    m_published.state.isRunning = false;
    m_published.currentItem.clear();
    // Ends the activity that launch() began.
    m_activity.reset();
    emit changed();
}

} // namespace qm
