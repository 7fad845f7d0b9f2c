// SPDX-License-Identifier: GPL-3.0-or-later
// The recording's way from the released key to the caret: the wait for a
// speech engine, the transcription, the clean-up and translation on the
// controller's worker, and how each ending is told on the main thread.
#include "services/dictation/DictationController.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "base/SerialWorkQueue.h"
#include "core/Localization.h"
#include "core/UserFacingErrorText.h"
#include "core/roles/ProductHealthControl.h"
#include "core/roles/TranscriptionControl.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/LanguageChoice.h"
#include "core/types/TranscriptionEngineKind.h"
#include "platform/desktop/SystemSounds.h"
#include "services/dictation/AudioRecorder.h"
#include "services/media/CausedFailureOf.h"

#include <QPointer>

namespace qm {

// One recording on its way from the microphone to the caret.
struct DictationController::Task {
    std::vector<float> samples;
    Source source = Source::hotkey;
    double heldSeconds = 0;
    std::optional<QString> target;
    QString sourceName;
    std::optional<LanguageChoice> language;
    TranscriptionEngineKind engine = TranscriptionEngineKind::whisper;
    bool autoRoute = true;
};

namespace {

// Whether an engine other than Whisper takes a recording of `engine` in
// `language` now; `nemotron` and `ctc` are the inventory as the main thread read it.
bool otherEngineAvailable(TranscriptionEngineKind engine, bool autoRoute, std::optional<LanguageChoice> language,
                          const SpeechEngineReadiness& readiness, bool nemotron, bool ctc)
{
    switch (engine) {
    case TranscriptionEngineKind::whisper:
        if (autoRoute && language == LanguageChoice::auto_)
            return nemotron;
        if (autoRoute && language == LanguageChoice::ru)
            return nemotron || ctc;
        return false;
    case TranscriptionEngineKind::gigaamV3:
        return ctc;
    case TranscriptionEngineKind::nemotron35:
        return nemotron;
    case TranscriptionEngineKind::qwen3asr:
        return readiness.qwenReady();
    case TranscriptionEngineKind::appleSpeech:
        // The system engine ships with the application and needs no load.
        return true;
    }
    return false;
}

} // namespace

void DictationController::endListening(Source source)
{
    if (m_state != State::listening)
        return;
    m_activeSource.reset();
    double held = 0;
    if (m_sessionStartedAt)
        held = roundedHeldSeconds(std::chrono::duration<double>(m_clock.now() - *m_sessionStartedAt).count());
    m_sessionStartedAt.reset();
    auto task = std::make_shared<Task>();
    task->samples = m_recorder->stop();
    task->source = source;
    task->heldSeconds = held;
    task->target = m_pendingTranslationTarget;
    m_level = 0;
    setState(State::transcribing);
    if (m_deps.presenter.indicator && source == Source::hotkey && SettingsKeys::showCursorHUD.read(defaults()))
        m_deps.presenter.indicator(State::transcribing, 0);
    runTask(std::move(task));
}

void DictationController::runTask(std::shared_ptr<Task> task)
{
    if (!m_deps.pipeline.transcription || task->samples.size() <= minimumSamples) {
        finishToIdle();
        return;
    }
    task->sourceName = sourceName(task->source);
    const LanguageChoice language =
        languageChoiceFromRaw(SettingsKeys::dictationLanguageRaw.read(defaults())).value_or(LanguageChoice::auto_);
    task->language = language;
    task->engine = transcriptionEngineKindFromRaw(SettingsKeys::transcriptionEngineRaw.read(defaults()))
                       .value_or(TranscriptionEngineKind::whisper);
    task->autoRoute = SettingsKeys::autoRouteRussianToGigaAM.read(defaults());
    if (SpeechEngineReadiness::needsInventory(task->engine, task->autoRoute, language) && !m_deps.readiness.hasVerifiedInventory()) {
        setNote(localized(QStringLiteral("Checking installed speech engines…")));
        QPointer<DictationController> self(this);
        m_deps.readiness.scanInventory([self, task] {
            if (self)
                self->continueTask(task);
        });
        return;
    }
    continueTask(std::move(task));
}

void DictationController::continueTask(std::shared_ptr<Task> task)
{
    QPointer<DictationController> self(this);
    const EngineReadiness readiness = m_deps.readiness;
    const std::shared_ptr<TranscriptionControl> transcription = m_deps.pipeline.transcription;
    Clock* clock = &m_clock;
    const DictationTextPipeline* pipeline = &m_pipeline;
    // The inventory belongs to the main thread: read here, used on the worker.
    const bool nemotron = readiness.nemotronUsable();
    const bool ctc = readiness.hasVerifiedInventory() && readiness.ctcInstalled();
    m_worker->post([self, task, readiness, transcription, clock, pipeline, nemotron, ctc] {
        const ToMain toMain = [self](std::function<void(DictationController&)> work) {
            postToMainThread([self, work = std::move(work)] {
                if (self)
                    work(*self);
            });
        };
        const bool otherEngine =
            otherEngineAvailable(task->engine, task->autoRoute, task->language, readiness, nemotron, ctc);
        if (!awaitEngine(*task, readiness, *clock, otherEngine, toMain))
            return;
        const std::optional<QString> text = transcribeTask(*task, *transcription, toMain);
        if (text)
            deliverTask(task, *text, *pipeline, toMain);
    });
}

bool DictationController::awaitEngine(const Task& task, const EngineReadiness& readiness, Clock& clock,
                                      bool otherEngine, const ToMain& toMain)
{
    if (otherEngine || readiness.whisperReady())
        return true;
    if (!readiness.isLoadingModel()) {
        toMain([held = task.heldSeconds](DictationController& c) { c.engineNotReady(held); });
        return false;
    }
    toMain([](DictationController& c) {
        c.setNote(localized(QStringLiteral("Speech engine still loading — your recording is queued…")));
    });
    for (int sleeps = 0; !readiness.whisperReady(); ++sleeps) {
        if (sleeps == queuedWaitSeconds) {
            toMain([held = task.heldSeconds](DictationController& c) { c.engineTimedOut(held); });
            return false;
        }
        try {
            cancellableSleep(std::chrono::seconds(1), {}, clock);
        } catch (const CancellationError&) {
        }
    }
    return true;
}

std::optional<QString> DictationController::transcribeTask(const Task& task, TranscriptionControl& transcription,
                                                           const ToMain& toMain)
{
    QString text;
    try {
        text = transcription.transcribe(task.samples, task.sourceName, true, task.language, false, true, {});
    } catch (const CancellationError&) {
        toMain([](DictationController& c) {
            c.finishToIdle();
            c.setNote(localized(QStringLiteral("Cancelled")));
        });
        return std::nullopt;
    } catch (const std::exception&) {
        // The cause the error carries, or the engine's words read for one here.
        toMain([failure = causedFailureOf(std::current_exception())](DictationController& c) {
            c.transcriptionFailed(failure);
        });
        return std::nullopt;
    }
    if (text.trimmed().isEmpty()) {
        toMain([held = task.heldSeconds](DictationController& c) { c.noSpeechRecognized(held); });
        return std::nullopt;
    }
    return text;
}

void DictationController::deliverTask(const std::shared_ptr<Task>& task, const QString& text,
                                      const DictationTextPipeline& pipeline, const ToMain& toMain)
{
    QString finalText = text;
    std::optional<QString> translation;
    if (task->source == Source::hotkey) {
        finalText = pipeline.postProcess(text);
        if (task->target && !finalText.isEmpty()) {
            toMain([target = *task->target](DictationController& c) { c.m_pipeline.announceTranslation(target); });
            try {
                translation = pipeline.translate(finalText, *task->target);
            } catch (const CancellationError&) {
            }
        }
    }
    toMain([task, finalText, translation](DictationController& c) {
        c.finishToIdle();
        c.m_pipeline.deliver(translation.value_or(finalText), translation.has_value(), task->target,
                             task->source == Source::hotkey ? DictationTextPipeline::Source::hotkey
                                                            : DictationTextPipeline::Source::ui,
                             task->heldSeconds);
    });
}

void DictationController::transcriptionFailed(const CausedFailure& failure)
{
    finishToIdle();
    if (m_deps.pipeline.productHealth)
        m_deps.pipeline.productHealth->reportOperationFailure(FeedbackContext::dictation, FeedbackErrorCode::engineFailed);
    m_deps.readiness.markJobFailed();
    setNote(userFacingErrorMessage(failure, QStringLiteral("Speech recognition could not finish.")));
}

void DictationController::noSpeechRecognized(double heldSeconds)
{
    finishToIdle();
    const QString note = m_deps.readiness.progressNote();
    if (note.isEmpty() || note.startsWith(QStringLiteral("Listening")))
        setNote(localized(QStringLiteral("No speech recognized in that recording.")));
    record(QStringLiteral("job.transcribe.failed"), {{QStringLiteral("heldSeconds"), heldSeconds}},
           {{QStringLiteral("source"), QStringLiteral("mic")}, {QStringLiteral("code"), QStringLiteral("speech.empty")}});
}

void DictationController::engineNotReady(double heldSeconds)
{
    finishToIdle();
    QString note = localized(QStringLiteral("Speech engine is not loaded — open Settings → Models & Quality."));
    QString detail = localized(m_deps.readiness.engineNote());
    if (!detail.isEmpty()) {
        if (!SettingsKeys::showModelNames.read(defaults()) && containsTechnicalDetail(detail))
            detail = localized(QStringLiteral("The selected local speech engine is not ready."));
        note += QStringLiteral(" (") + detail + QStringLiteral(")");
    }
    setNote(note);
    m_deps.readiness.markJobFailed();
    if (m_deps.pipeline.productHealth)
        m_deps.pipeline.productHealth->reportOperationFailure(FeedbackContext::dictation, FeedbackErrorCode::modelUnavailable);
    record(QStringLiteral("feature.blocked"), {{QStringLiteral("heldSeconds"), heldSeconds}},
           {{QStringLiteral("feature"), QStringLiteral("dictation")}, {QStringLiteral("reason"), QStringLiteral("model.notLoaded")}});
    if (m_deps.pipeline.sounds)
        m_deps.pipeline.sounds->play(SystemSounds::Sound::failed);
}

void DictationController::engineTimedOut(double heldSeconds)
{
    finishToIdle();
    setNote(localized(QStringLiteral(
        "⚠️ Speech engine did not become ready in 90 s — recording dropped. Check Settings → Models & Quality.")));
    if (m_deps.pipeline.productHealth)
        m_deps.pipeline.productHealth->reportOperationFailure(FeedbackContext::dictation, FeedbackErrorCode::timeout);
    record(QStringLiteral("job.transcribe.failed"), {{QStringLiteral("heldSeconds"), heldSeconds}},
           {{QStringLiteral("source"), QStringLiteral("mic")}, {QStringLiteral("code"), QStringLiteral("engine.timeout")}});
    if (m_deps.pipeline.sounds)
        m_deps.pipeline.sounds->play(SystemSounds::Sound::failed);
}

} // namespace qm
