// SPDX-License-Identifier: GPL-3.0-or-later
// The two stages of the dubbing service: prepare and render, each on a worker
// thread that hands every change of the published state to the main thread.
#include "speech/dubbing/DubbingService.h"

#include "base/CancellationError.h"
#include "core/FeedbackContext.h"
#include "core/FeedbackErrorCode.h"
#include "core/Localization.h"
#include "core/ProductHealthReporters.h"
#include "core/QuillmarshLog.h"
#include "core/UserFacingErrorText.h"
#include "core/roles/DubbingMediaPreparation.h"
#include "core/roles/CausedFailureError.h"
#include "core/roles/DubbingTranscription.h"
#include "core/roles/SubtitleBatchTranslation.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "resources/LocalResourceCoordinatorError.h"
#include "speech/dubbing/DubbingCues.h"
#include "speech/dubbing/DubbingError.h"
#include "speech/dubbing/DubbingProject.h"

#include <QFileInfo>

#include <set>

namespace qm {

// Does the work of the two stages. prepare and render check the phase on the main thread, switch
// to a busy one and start a worker; runPrepare and runRender do the slow steps there and send
// changes of the visible state back through post. Prepare leads from the media to audio,
// transcript, cues, project folder, translation and the helper's pass, and stops at review; render
// writes the edited cues to the sheet and has the helper speak them. Each ending leaves the busy
// phase before finishStage runs, since a waiting reset would otherwise be put off again.
// PrepareRun carries one request to the worker.
struct DubbingService::PrepareRun {
    QString media;
    QString source;
    QString target;
    int speakerCount = 2;
    QString engineDirectory;
    std::shared_ptr<DubbingTranscription> transcription;
    std::shared_ptr<DubbingMediaPreparation> media_;
    std::shared_ptr<SubtitleBatchTranslation> translation;
    std::shared_ptr<ProductHealthControl> productHealth;
};

namespace {

// A stage's failure, described in English as "Prepare failed: " and "Render
// failed: " go on to show it, with its cause: the one a role's failure
// carries; none for the pipeline's own failures; for a helper that failed, and
// any other error, the cause its words name, read here where they enter.
CausedFailure dubbingFailureOf(const std::exception_ptr& error)
{
    // Rethrowing lets the handlers sort the error by its type. The particular types stand before
    // std::exception, because the first handler that matches wins.
    try {
        std::rethrow_exception(error);
    } catch (const CausedFailureError& role) {
        return role.failure();
    } catch (const DubbingError& dubbing) {
        if (dubbing.code() >= 0) // the helper's exit status and the tail of its log
            return causedFailureOfWords(dubbing.description());
        return {dubbing.description(), std::nullopt};
    } catch (const LocalResourceCoordinatorError& resources) {
        return {resources.userMessage(), std::nullopt};
    } catch (const std::exception& other) {
        return causedFailureOfWords(QString::fromUtf8(other.what()));
    } catch (...) {
        return {QStringLiteral("unknown error"), std::nullopt};
    }
}

// `failure` told after `prefix` ("Prepare failed: "), with its cause.
CausedFailure prefixed(const QString& prefix, CausedFailure failure)
{
    failure.message.prepend(prefix);
    return failure;
}

// Runs `cleanup` when the scope ends, however it ends.
template <typename Cleanup>
class ScopeExit {
public:
    explicit ScopeExit(Cleanup cleanup) : m_cleanup(std::move(cleanup)) {}
    // Destructors are noexcept by default, so a cleanup that throws would end the program.
    ~ScopeExit() { m_cleanup(); }
    // A copy would run the cleanup a second time.
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Cleanup m_cleanup;
};

// Makes codes comparable: " RU " becomes "ru". A region stays in place, so "en-US" becomes "en-us"
// and does not equal "en".
QString normalizedLanguage(const QString& code)
{
    return code.trimmed().toLower();
}

} // namespace

void DubbingService::prepare(const QString& media, const QString& sourceLanguage, const QString& targetLanguage,
                             int speakerCount)
{
    if (m_phase != Phase::idle && m_phase != Phase::done)
        return;
    // The phase has not changed yet, so a refusal leaves it as it was. operationFinished is still
    // emitted, so a caller waiting for the end is not left hanging.
    if (!isSidecarInstalled()) {
        m_lastError = localized(QStringLiteral("Dubbing is experimental and its external runtime is not installed."));
        m_lastErrorCause.reset();
        emit changed();
        emit operationFinished();
        return;
    }
    m_phase = Phase::preparing;
    clearLastError();
    m_resultDir.reset();
    m_progress = 0;
    m_cues.clear();
    m_note = localized(QStringLiteral("Checking media\u2026"));
    emit changed();

    // The values follow the order of the fields in PrepareRun. Transcription, media and
    // translation are called unchecked and must be set, as calling an empty std::function throws;
    // only the health lookup may be absent.
    PrepareRun run{media, sourceLanguage, targetLanguage, speakerCount, engineDirectory(),
                   m_deps.transcription(), m_deps.media(), m_deps.translation(),
                   m_deps.productHealth ? m_deps.productHealth() : nullptr};
    startWorker([this, run](std::stop_token token) { runPrepare(run, token); });
}

// Every way out posts exactly one finishStage, which is what ends the stage for listeners. The
// media step has its own handlers, because nothing needs restoring or cleaning up before it has
// succeeded.
void DubbingService::runPrepare(const PrepareRun& run, std::stop_token token)
{
    DubbingMediaPreparation::Prepared prepared;
    try {
        // Read once on the worker, so a change of the setting during this step does not affect its
        // notes. With the setting off, a note that contains technical detail is replaced by a
        // general one.
        const bool showModelNames = SettingsKeys::showModelNames.read(*m_deps.defaults);
        prepared = run.media_->prepare(
            run.media,
            [this, showModelNames](const QString& key) {
                post([key, showModelNames](DubbingService& service) {
                    const QString text = localized(key);
                    service.m_note = !showModelNames && containsTechnicalDetail(text)
                                         ? localized(QStringLiteral("Preparing media\u2026"))
                                         : text;
                    emit service.changed();
                });
            },
            token);
    } catch (const CancellationError&) {
        post([](DubbingService& service) {
            service.m_phase = Phase::idle;
            service.m_progress = 0;
            service.m_note.clear();
            service.finishStage();
        });
        return;
    } catch (...) {
        // The exception is turned into a plain value inside the handler, and just that value
        // travels to the main thread.
        const CausedFailure failure = prefixed(QStringLiteral("Can't read this media: "),
                                               dubbingFailureOf(std::current_exception()));
        post([failure](DubbingService& service) {
            service.recordFailure(failure);
            service.finishStage();
        });
        return;
    }
    // render() later takes its languages from these fields, so they have to be those of the
    // prepare that made the cues.
    post([run, audio = prepared.url](DubbingService& service) {
        service.m_lastAudio = audio;
        service.m_lastSpeakerCount = run.speakerCount;
        service.m_lastSrc = run.source;
        service.m_lastDst = run.target;
    });
    // Transcription takes its settings from the shared defaults, so the speaker count is put there
    // for this run and the former values are kept for the restore.
    const DubbingTranscriptionSettings::Values kept
        = DubbingTranscriptionSettings::override(*m_deps.defaults, run.speakerCount);
    bool cancelled = false;
    {
        // The inner block ends before the last post, so the settings are back and the prepared
        // media is cleaned up by the time operationFinished goes out. The audio stays until then
        // because the helper's prepare pass still uses it.
        const ScopeExit restore([&] {
            DubbingTranscriptionSettings::restore(*m_deps.defaults, kept);
            run.media_->cleanup(prepared);
        });
        try {
            cancelled = !prepareFromTranscript(run, prepared.url, token);
        } catch (const CancellationError&) {
            cancelled = true;
        }
    }
    // A failed step has already set idle through recordFailure and arrives here with cancelled
    // false, so its notice stays and just finishStage is left to do.
    post([cancelled](DubbingService& service) {
        // A cancelled prepare returns quietly to the start; nothing failed.
        if (cancelled && service.m_phase == Phase::preparing) {
            service.m_phase = Phase::idle;
            service.m_progress = 0;
            service.m_note.clear();
        }
        service.finishStage();
    });
}

// Steps from the transcription to the review. False when a step failed (the
// failure is recorded); throws CancellationError when stopped.
bool DubbingService::prepareFromTranscript(const PrepareRun& run, const QString& audio, std::stop_token token)
{
    // Returns true although the step failed: runPrepare reads false as cancelled, and a failure
    // recorded here must not be treated as a quiet stop.
    const auto fail = [this](const CausedFailure& failure) {
        post([failure](DubbingService& service) { service.recordFailure(failure); });
        return true;
    };
    post([](DubbingService& service) {
        service.setNote(QStringLiteral("Transcribing and detecting speakers\u2026"));
        service.m_progress = 0.15;
    });
    // The name comes from the user's file and not from the prepared audio; "talk.final.mp4" gives
    // "talk.final".
    const DubbingTranscription::Result transcript
        = run.transcription->transcribeWithSpeakers(audio, QFileInfo(run.media).completeBaseName(), token);
    // Checked before the health reports, so a stopped transcription counts neither as a success
    // nor as a failure.
    throwIfCancelled(token);
    if (transcript.succeeded)
        reportTaskSucceeded(run.productHealth, FeedbackContext::transcription, *m_deps.defaults);
    else if (transcript.lastJobFailed)
        reportOperationFailure(run.productHealth, FeedbackContext::transcription, FeedbackErrorCode::engineFailed,
                               *m_deps.defaults);
    // What decides is whether there are segments, not the success flag: a transcript that has some
    // goes on to the cues either way.
    if (transcript.segments.empty())
        return fail({QStringLiteral("Transcription produced no segments (") + transcript.progressNote
                         + QStringLiteral(")."),
                     transcript.progressNoteCause});
    std::vector<Cue> cues = DubbingCues::buildCues(transcript.segments, transcript.speakerLabels);
    if (cues.empty())
        return fail({QStringLiteral("No phrases after segmentation."), std::nullopt});
    QString project;
    try {
        project = DubbingProject::createProject(run.engineDirectory, run.media, cues);
    } catch (...) {
        return fail({QStringLiteral("Could not create project folder."), std::nullopt});
    }
    post([project](DubbingService& service) {
        service.m_project = project;
        service.setNote(QStringLiteral("Translating locally\u2026"));
        service.m_progress = 0.40;
    });
    try {
        cues = translateCues(std::move(cues), run.source, run.target, token);
        throwIfCancelled(token);
        // The post takes its own copy, since the worker goes on using and replacing its cues. The
        // translated lines are thus visible before the fitting is done.
        post([cues](DubbingService& service) {
            service.m_cues = cues;
            emit service.changed();
        });
        // The helper gets the project path and not the cues, so the sheet has to be written before
        // it starts and read again afterwards to pick up what it changed.
        DubbingProject::writeCueSheet(cues, project);
        post([](DubbingService& service) {
            service.setNote(QStringLiteral("Fitting to timing\u2026"));
            service.m_progress = 0.48;
        });
        runSidecar(DubbingSidecar::Stage::prepare, project, run.source, run.target, audio, token);
        cues = DubbingProject::readCueSheet(project);
    } catch (const CancellationError&) {
        // Needed ahead of the catch-all, which would otherwise show the user's own stop as
        // "Prepare failed: ".
        throw;
    } catch (...) {
        return fail(prefixed(QStringLiteral("Prepare failed: "), dubbingFailureOf(std::current_exception())));
    }
    post([cues](DubbingService& service) {
        service.m_cues = cues;
        // From here isBusy() is false and the cue edits are accepted. This post is queued before
        // the one with finishStage, so a waiting reset finds the phase no longer busy.
        service.m_phase = Phase::review;
        service.m_note = localized(QStringLiteral("Review and edit, then Render."));
        service.m_progress = 0.5;
        emit service.changed();
    });
    return true;
}

// Sends all cues through the translator as one SRT sheet and lays the result back over them, with
// the numbers of the lines that stayed untranslated.
std::vector<DubbingService::Cue> DubbingService::translateCues(std::vector<Cue> cues, const QString& source,
                                                               const QString& target, std::stop_token token)
{
    const QString from = normalizedLanguage(source);
    const QString to = normalizedLanguage(target);
    const QString sheet = DubbingCues::cueSheetSRT(cues);
    // With equal languages the sheet serves as its own translation, so no installed model is
    // needed. This comes before the readiness check for that reason.
    if (from == to)
        return DubbingCues::applyTranslatedSheet(std::move(cues), sheet, {});
    const std::shared_ptr<SubtitleBatchTranslation> translation = m_deps.translation();
    if (!translation->isBuiltInModelInstalled())
        throw DubbingError(DubbingError::ownFailure,
                           QStringLiteral("The local translator is not ready. Install the recommended local package first."));
    // An empty code or "auto" passes no source language; the codes are already normalized, so
    // "Auto" counts too.
    const std::optional<QString> sourceLanguage
        = from.isEmpty() || from == QLatin1String("auto") ? std::nullopt : std::optional<QString>(from);
    const auto progress = [this](int done, int total) {
        if (total < 1)
            return;
        post([done, total](DubbingService& service) {
            // Translation fills the stretch from 0.40 to 0.48, where the fitting begins: 3 of 4
            // gives 0.40 + 0.06 = 0.46. The multiplication comes first, so the division is not
            // done on integers.
            service.m_progress = 0.40 + 0.08 * done / total;
            emit service.changed();
        });
    };
    const auto fallback = [](const QString& message) {
        QuillmarshLog::translate.info(QStringLiteral("Dubbing translation fallback: ") + message);
    };
    const SubtitleBatchTranslation::Result result
        = translation->translate(sheet, sourceLanguage, to, progress, fallback, token);
    const std::set<int> untranslated(result.untranslated.begin(), result.untranslated.end());
    return DubbingCues::applyTranslatedSheet(std::move(cues), result.translatedSRT, untranslated);
}

void DubbingService::render()
{
    if (m_phase != Phase::review || !m_project)
        return;
    m_phase = Phase::rendering;
    clearLastError();
    m_progress = 0.55;
    emit changed();
    // The worker gets copies of the cues, the project path and the languages, so it does not read
    // these fields while the main thread owns them.
    startWorker([this, cues = m_cues, project = *m_project, source = m_lastSrc, target = m_lastDst](
                    std::stop_token token) { runRender(cues, project, source, target, token); });
}

void DubbingService::runRender(std::vector<Cue> cues, QString project, QString source, QString target,
                               std::stop_token token)
{
    // A failed render goes back to the review with its cue sheet.
    const auto failed = [this](const std::exception_ptr& error) {
        post([failure = prefixed(QStringLiteral("Render failed: "), dubbingFailureOf(error))](DubbingService& service) {
            // Set before recordFailure, which would turn the rendering phase into idle and shut
            // the user out of the review.
            service.m_phase = Phase::review;
            service.recordFailure(failure);
            service.finishStage();
        });
    };
    // The user's edits and new speaker names reach the project here; the helper would otherwise
    // speak the sheet that prepare left behind.
    try {
        DubbingProject::writeCueSheet(cues, project);
    } catch (...) {
        failed(std::current_exception());
        return;
    }
    post([](DubbingService& service) { service.setNote(QStringLiteral("Synthesizing voices and assembling\u2026")); });
    try {
        // With no lookup set the pack stays empty, and runSidecar then describes the worker with a
        // peak of 0 bytes.
        const std::optional<DubbingVoicePack> voicePack
            = m_deps.neuralVoice ? m_deps.neuralVoice() : std::optional<DubbingVoicePack>();
        runSidecar(DubbingSidecar::Stage::render, project, source, target, std::nullopt, token, voicePack);
    } catch (const CancellationError&) {
        // Cancel returns quietly to the review; the cue sheet stays.
        post([](DubbingService& service) {
            service.m_phase = Phase::review;
            service.m_note = localized(QStringLiteral("Review and edit, then Render."));
            // The same value and note as at the end of prepare, so a cancelled render looks like a
            // review that has just begun.
            service.m_progress = 0.5;
            service.finishStage();
        });
        return;
    } catch (...) {
        failed(std::current_exception());
        return;
    }
    post([project](DubbingService& service) {
        // The result is the "out" folder inside the project: "/p/a" gives "/p/a/out". deleteResult
        // needs this path, the project and the done phase together.
        service.m_resultDir = project + QStringLiteral("/out");
        service.m_phase = Phase::done;
        service.m_note = localized(QStringLiteral("Done \u2014 per-speaker tracks ready."));
        service.m_progress = 1.0;
        service.finishStage();
    });
}

} // namespace qm
