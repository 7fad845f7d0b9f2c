// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/AssistantVoiceInputController.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "base/SerialWorkQueue.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/UserFacingErrorText.h"
#include "core/roles/TranscriptionControl.h"
#include "core/settings/SettingsKeys.h"
#include "services/capture/CapturedFailure.h"
#include "services/dictation/AudioRecorder.h"
#include "services/dictation/VoiceTriggerController.h"
#include "services/listen/ListeningSessionController.h"
#include "services/media/CausedFailureOf.h"

#include <QPointer>

#include <exception>

namespace qm {

// Records one spoken message and turns it into text, moving between idle, recording, transcribing
// and failed. Stopping a recording hands its samples to a worker, whose answer comes back through
// the main thread and ends in a transcript or a failure. While the microphone is in use the wake
// word and Listen are held off, and stopping, failing or cancelling lets them go on. Each
// transcription carries a task number, so an answer that arrives after a cancel is ignored.
AssistantVoiceInputController::AssistantVoiceInputController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_microphone(std::move(dependencies.microphone))
    , m_defaults(dependencies.defaults)
    , m_trigger(dependencies.trigger)
    , m_listening(dependencies.listening)
    , m_worker(std::make_shared<SerialWorkQueue>())
{
}

AssistantVoiceInputController::~AssistantVoiceInputController()
{
    // A chat view closed mid-recording must not keep the wake word paused
    // and Listen's microphone lent out.
    cancel();
}

// Held weakly, so this object does not keep the service alive; a running transcription holds it
// strongly until it is over.
void AssistantVoiceInputController::setTranscription(std::weak_ptr<TranscriptionControl> transcription)
{
    m_transcription = std::move(transcription);
}

// After a failure a press records again at once; during a transcription it abandons that run and
// starts nothing new.
void AssistantVoiceInputController::toggle()
{
    switch (m_state) {
    case State::idle:
    case State::failed: startRecording(); return;
    case State::recording: stopAndTranscribe(); return;
    case State::transcribing: cancel(); return;
    }
}

void AssistantVoiceInputController::startRecording()
{
    if (m_state == State::recording)
        return;
    // Checked before the listeners are paused, so this early failure has nothing to resume. The
    // service may still go away during the recording, so stopping checks again.
    if (m_transcription.expired()) {
        fail(localized(QStringLiteral("Speech engine is unavailable.")));
        return;
    }
    if (m_trigger)
        m_trigger->pauseForDictation();
    if (m_listening && m_listening->isListening())
        m_listening->setMicSuspendedForDictation(true);
    m_recorder = std::make_unique<AudioRecorder>(m_microphone);
    QPointer<AssistantVoiceInputController> self(this);
    // The state check keeps a late level from raising the meter again after it was set back to 0.
    m_recorder->setOnLevel([self](float level) {
        if (self && self->m_state == State::recording)
            self->setLevel(level);
    });
    // Only compared, never dereferenced: a failure reported when m_recorder is empty or holds
    // another recorder changes nothing here.
    AudioRecorder* recorder = m_recorder.get();
    m_recorder->start(SettingsKeys::microphoneUID.read(*m_defaults), [self, recorder](std::exception_ptr failure) {
        if (!self || self->m_recorder.get() != recorder)
            return;
        self->m_recorder.reset();
        self->setLevel(0);
        self->resumeListenersAfterDictation();
        self->fail(shownFailure(capturedFailureOf(failure), QStringLiteral("Chosen microphone — unavailable")));
    });
    m_transcript.clear();
    emit transcriptChanged();
    setLevel(0);
    setState(State::recording);
}

void AssistantVoiceInputController::stopAndTranscribe()
{
    if (m_state != State::recording || !m_recorder)
        return;
    std::vector<float> samples = m_recorder->stop();
    m_recorder.reset();
    setLevel(0);
    // Recording is over at this point, so the listeners resume now instead of waiting for the
    // transcription, and also when the recording turns out too short.
    resumeListenersAfterDictation();
    if (samples.size() < minimumSamples) {
        fail(localized(QStringLiteral("Recording was too short.")));
        return;
    }
    setState(State::transcribing);
    std::shared_ptr<TranscriptionControl> service = m_transcription.lock();
    if (!service) {
        fail(localized(QStringLiteral("Speech engine is unavailable.")));
        return;
    }
    transcribe(std::move(samples), std::move(service));
}

// Works in every state, and ends in idle with any shown failure cleared. It does not wait for a
// running transcription: it asks it to stop and disowns its answer.
void AssistantVoiceInputController::cancel()
{
    resumeListenersAfterDictation();
    if (m_transcribing) {
        m_stop.request_stop();
        m_transcribing = false;
        ++m_task; // its late answer is dropped
    }
    // The samples that stop returns are dropped on purpose, as a cancelled recording is not
    // transcribed.
    if (m_recorder && m_recorder->isRecording())
        m_recorder->stop();
    m_recorder.reset();
    setLevel(0);
    setState(State::idle);
}

void AssistantVoiceInputController::transcribe(std::vector<float> samples,
                                               std::shared_ptr<TranscriptionControl> service)
{
    // A stop source stays stopped once asked, so each run needs a fresh one; reusing the old one
    // would cancel the next run from the start.
    m_stop = std::stop_source();
    m_transcribing = true;
    // With m_task at 4 this run is number 5; a cancel makes it 6 and the next run 7, so a late
    // answer numbered 5 no longer matches.
    const std::uint64_t task = ++m_task;
    QPointer<AssistantVoiceInputController> self(this);
    // The job owns the samples and shares the service, and reaches this object only through the
    // guarded pointer back on the main thread, so the object may be destroyed meanwhile.
    m_worker->post([self, task, service, samples = std::move(samples), stop = m_stop.get_token(),
                    name = localized(QStringLiteral("Assistant voice input"))]() mutable {
        QString text;
        CausedFailure failure;
        try {
            text = service->transcribe(std::move(samples), name, false, LanguageChoice::auto_, false, true, stop);
        } catch (const CancellationError&) {
            // The posted item holds the service itself, so the note is set even when this object
            // is gone.
            postToMainThread([service] { service->setProgressNote(localized(QStringLiteral("Cancelled"))); });
        } catch (const std::exception& error) {
            QuillmarshLog::transcribe.error(QStringLiteral("Interactive transcription failed: ")
                                            + QString::fromUtf8(error.what()));
            // Must be read inside the handler, where the current exception is still the one
            // caught; only the text and cause travel on to the main thread.
            failure = shownFailure(causedFailureOf(std::current_exception()),
                                   QStringLiteral("Speech recognition could not finish."));
            postToMainThread([service, note = failure.message] {
                service->setProgressNote(localized(QStringLiteral("Failed: %@")).replace(QStringLiteral("%@"), note));
            });
        }
        postToMainThread([self, task, text, failure] {
            if (self)
                self->finishTranscription(task, text, failure);
        });
    });
}

void AssistantVoiceInputController::finishTranscription(std::uint64_t task, const QString& text,
                                                        const CausedFailure& failure)
{
    // A cancelled or superseded transcription changes nothing.
    if (task != m_task || !m_transcribing)
        return;
    m_transcribing = false;
    // The message alone marks a failure; the cause is not looked at.
    if (!failure.message.isEmpty()) {
        fail(failure);
        return;
    }
    // Text of nothing but whitespace counts as no speech, and the previous transcript was already
    // cleared when recording began.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        fail(CausedFailure{localized(QStringLiteral("No speech was recognized.")), FailureCause::noSpeech});
        return;
    }
    // The transcript is set and announced before the state turns idle, so a view that reacts to
    // idle finds the new text.
    m_transcript = trimmed;
    emit transcriptChanged();
    setState(State::idle);
}

// Cancel calls this in every state, so both listeners must accept a resume without a pause before
// it, or a second one.
void AssistantVoiceInputController::resumeListenersAfterDictation()
{
    if (m_trigger)
        m_trigger->resumeAfterDictation();
    if (m_listening)
        m_listening->setMicSuspendedForDictation(false);
}

// Only the wording is replaced for the user; the cause is passed on unchanged beside it.
CausedFailure AssistantVoiceInputController::shownFailure(const CausedFailure& failure, const QString& fallback)
{
    return {userFacingErrorMessage(failure, fallback), failure.cause};
}

void AssistantVoiceInputController::fail(const QString& message)
{
    fail(CausedFailure{message, std::nullopt});
}

// Failure and state are both in place before the single signal, so a view never sees the failed
// state with an older message.
void AssistantVoiceInputController::fail(CausedFailure failure)
{
    m_failure = std::move(failure);
    m_state = State::failed;
    emit changed();
}

void AssistantVoiceInputController::setState(State state)
{
    // Any state but failed drops the last failure, so a new recording does not show the old
    // message.
    if (state != State::failed)
        m_failure = {};
    m_state = state;
    emit changed();
}

void AssistantVoiceInputController::setLevel(float level)
{
    if (level == m_level)
        return;
    m_level = level;
    emit levelChanged();
}

} // namespace qm
