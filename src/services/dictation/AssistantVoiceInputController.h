// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <vector>

namespace qm {

class AudioRecorder;
class ListeningSessionController;
class MicrophoneSource;
class SerialWorkQueue;
class TranscriptionControl;
class UserDefaults;
class VoiceTriggerController;

// The microphone of the assistant's chat box: one `toggle` starts recording,
// the next stops and transcribes locally, and the text is published as
// `transcript` for the chat view to add to its draft. Nothing is pasted or
// saved. While it records it borrows the microphone from the wake-word
// listener and from listen mode, and gives both back as soon as capture ends
// (also when the controller goes away mid-recording). Main thread; the
// transcription runs on a thread of its own.
class AssistantVoiceInputController final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int state READ stateValue NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    Q_PROPERTY(float level READ level NOTIFY levelChanged)
    Q_PROPERTY(QString transcript READ transcript NOTIFY transcriptChanged)

public:
    enum class State { idle, recording, transcribing, failed };

    struct Dependencies {
        std::shared_ptr<MicrophoneSource> microphone;
        UserDefaults* defaults = nullptr;
        // The two listeners that give up the microphone; either may be absent.
        VoiceTriggerController* trigger = nullptr;
        ListeningSessionController* listening = nullptr;
    };

    // The shortest recording transcribed: 0.3 s at 16 kHz.
    static constexpr std::size_t minimumSamples = 4'800;

    explicit AssistantVoiceInputController(Dependencies dependencies, QObject* parent = nullptr);
    // Cancels whatever runs, so the listeners get the microphone back.
    ~AssistantVoiceInputController() override;

    // Set by the owner when its view is shown; without it nothing is transcribed.
    void setTranscription(std::weak_ptr<TranscriptionControl> transcription);

    State state() const { return m_state; }
    int stateValue() const { return static_cast<int>(m_state); }
    // The failure shown while `state` is failed, with the cause when one is
    // known; empty otherwise.
    QString failureMessage() const { return m_failure.message; }
    const CausedFailure& failure() const { return m_failure; }
    float level() const { return m_level; }
    QString transcript() const { return m_transcript; }

    // idle or failed: start; recording: stop and transcribe; transcribing: cancel.
    Q_INVOKABLE void toggle();
    void startRecording();
    void stopAndTranscribe();
    // Abandons the recording or transcription and returns to idle; the
    // transcript stays.
    void cancel();

signals:
    void changed();
    void levelChanged();
    void transcriptChanged();

private:
    void transcribe(std::vector<float> samples, std::shared_ptr<TranscriptionControl> service);
    void finishTranscription(std::uint64_t task, const QString& text, const CausedFailure& failure);
    void resumeListenersAfterDictation();
    // The failure's sentence as the chat box shows it (its cause's, the kept
    // messages, or `fallback` while model names are hidden), with its cause.
    static CausedFailure shownFailure(const CausedFailure& failure, const QString& fallback);
    // A failure of our own with no cause, and one as it came.
    void fail(const QString& message);
    void fail(CausedFailure failure);
    void setState(State state);
    void setLevel(float level);

    std::shared_ptr<MicrophoneSource> m_microphone;
    UserDefaults* m_defaults;
    // Watched: either listener may go away before this controller.
    QPointer<VoiceTriggerController> m_trigger;
    QPointer<ListeningSessionController> m_listening;
    std::weak_ptr<TranscriptionControl> m_transcription;
    std::unique_ptr<AudioRecorder> m_recorder;
    std::shared_ptr<SerialWorkQueue> m_worker;
    State m_state = State::idle;
    CausedFailure m_failure;
    float m_level = 0;
    QString m_transcript;
    // The transcription in flight: its number (a late answer of an earlier one
    // is dropped) and its stop source.
    std::uint64_t m_task = 0;
    std::stop_source m_stop;
    bool m_transcribing = false;
};

} // namespace qm
