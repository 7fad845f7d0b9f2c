// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/VoiceTriggerControl.h"
#include "services/dictation/SpeechEngineReadiness.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qm {

class AskBarControl;
class AudioRecorder;
class MicrophoneSource;
class SerialWorkQueue;
class SystemSounds;
class TranscriptionControl;
class UserDefaults;

// Hands-free questions: while on, the microphone is taken in steps of three
// seconds; a voiced step is transcribed quietly and searched for a wake word
// of "voiceTrigger.words"; after one, the next two voiced steps are the
// question, which goes to the Ask bar.
//
// While no speech engine is ready the steps are still drained, and only the
// last six seconds are kept, so the wait never grows the backlog without
// bound nor ends in one huge transcription.
//
// Main thread; transcriptions run on the controller's own worker.
class VoiceTriggerController final : public QObject, public VoiceTriggerControl {
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)

public:
    struct Dependencies {
        std::shared_ptr<MicrophoneSource> microphone;
        UserDefaults* defaults = nullptr;
        std::shared_ptr<TranscriptionControl> transcription;
        // Looked up at each question: the Ask bar may be wired after this.
        std::function<AskBarControl&()> askBar;
        std::shared_ptr<SystemSounds> sounds;
        SpeechEngineReadiness readiness;
    };

    static constexpr std::chrono::milliseconds stepInterval{3000};
    static constexpr std::size_t minimumStepSamples = 8'000;
    static constexpr std::size_t backlogLimit = 6 * 16'000;
    static constexpr int questionSeconds = 6;

    explicit VoiceTriggerController(Dependencies dependencies, QObject* parent = nullptr);
    ~VoiceTriggerController() override;

    void attach() override {}
    void start() override;
    void stop();

    bool isActive() const { return m_isActive; }
    QString status() const { return m_status; }

    // Another capture borrows the microphone: a running trigger stops, is
    // marked suspended and says "Paused while you dictate"; an idle one is
    // left alone.
    void pauseForDictation();
    // Gives the microphone back: only a trigger that `pauseForDictation`
    // stopped starts again, and only while "voiceTrigger.enabled" is on.
    void resumeAfterDictation();
    bool suspendedForDictation() const { return m_suspendedForDictation; }
    std::optional<QString> lastHeardWord() const { return m_lastHeardWord; }
    std::optional<QDateTime> lastTriggerAt() const { return m_lastTriggerAt; }
    int captureCountdown() const { return m_captureCountdown; }
    // The microphone audio waiting for a ready engine.
    std::size_t backlogSize() const { return m_backlog.size(); }
    bool isTicking() const { return m_ticking; }

    // One step, as the 3 s timer runs it; nothing while a step is running.
    void tick();

    // Whether `word` stands in `text` as a whole word: no letter or number
    // right before or after it.
    static bool containsWakeWord(const QString& text, const QString& word);

signals:
    void changed();

private:
    // The microphone would not start: the trigger stops and its status names
    // the failure's cause, else the plain fallback.
    void microphoneFailed(std::exception_ptr error, const QString& logPrefix);
    void continueTick();
    void transcribe(std::vector<float> samples, std::function<void(QString)> done);
    void checkWakeWord(const QString& transcript);
    void collectQuestion(std::vector<float> samples);
    void handOver(const QString& question);
    void endTick();
    void setStatus(const QString& status);
    bool engineReady() const;

    Dependencies m_deps;
    std::unique_ptr<AudioRecorder> m_recorder;
    std::shared_ptr<SerialWorkQueue> m_worker;
    QTimer m_timer;
    bool m_isActive = false;
    bool m_suspendedForDictation = false;
    bool m_ticking = false;
    std::uint64_t m_run = 0; // a start's number: a late answer of an earlier run is dropped
    QString m_status = QStringLiteral("Off");
    std::optional<QDateTime> m_lastTriggerAt;
    std::optional<QString> m_lastHeardWord;
    int m_captureCountdown = 0;
    std::vector<float> m_questionSamples;
    std::vector<float> m_backlog;
};

} // namespace qm
