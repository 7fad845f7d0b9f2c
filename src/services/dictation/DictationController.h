// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "core/roles/DictationControl.h"
#include "services/dictation/DictationPermissionGate.h"
#include "services/dictation/DictationTextPipeline.h"
#include "services/dictation/SpeechEngineReadiness.h"

#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qm {

class AudioRecorder;

class MicrophoneSource;
class RightCommandMonitor;
class SerialWorkQueue;
class TranscriptionControl;

// Hold a key anywhere, speak, release: the recording is transcribed by the
// transcription service's sample entry, goes through the dictation text road
// and is pasted at the caret. The record button makes a voice memo instead.
// Its permission gate tracks what global dictation needs of the desktop and
// starts or stops the key monitor to match; the controller re-reads AT-SPI's
// state off the main thread and has the gate evaluate it.
//
// Main thread: every call and every published change. The wait for a speech
// engine, the transcription and the translation run on the controller's own
// worker; their outcomes come back to the main thread.
class DictationController final : public DictationControl {
    Q_OBJECT

public:
    enum class Source { hotkey, ui };

    using EngineReadiness = SpeechEngineReadiness;

    using PermissionDependencies = DictationPermissionGate::Desktop;

    // What the floating windows are told; empty hooks show nothing.
    struct Presenter {
        std::function<void(State state, float level)> indicator;
        std::function<void()> hideIndicator;
        std::function<void(bool startedFromUI, State state, float level)> recorder;
        std::function<void()> hideRecorder;
    };

    struct Dependencies {
        std::shared_ptr<RightCommandMonitor> monitor;
        std::shared_ptr<MicrophoneSource> microphone;
        // The microphone test's own source; empty: the dictation's.
        std::function<std::shared_ptr<MicrophoneSource>()> testMicrophone;
        DictationTextPipeline::Dependencies pipeline;
        EngineReadiness readiness;
        // Empty fields take the desktop's answers over the monitor.
        PermissionDependencies permissions;
        Presenter presenter;
        Clock* clock = nullptr; // required: times the session and its waits
        std::function<void()> relaunch;
        // Reads AT-SPI's state; blocking, run on the worker. Empty: the session bus.
        std::function<bool()> readAccessibility;
    };

    static constexpr std::size_t minimumSamples = 4'800; // 0.3 s at 16 kHz
    static constexpr int queuedWaitSeconds = 90;
    static constexpr std::chrono::milliseconds permissionPoll{1500};

    explicit DictationController(Dependencies dependencies, QObject* parent = nullptr);
    ~DictationController() override;

    void attach() override {}
    void start() override;
    State state() override { return m_state; }
    float level() override { return m_level; }
    void toggle() override { toggleFromUI(); }
    void requestAccessibility() override;
    QString permissionMessage() override { return m_permission.message; }
    CausedFailure permissionFailure() override { return m_permission; }
    Blocker blocker() override { return m_blocker; }
    bool needsAccessibility() override { return m_permissions.needsAccessibility(); }
    bool assistiveTechnologiesEnabled() override { return *m_accessibilityEnabled; }
    bool needsRestartForPermissions() override { return m_permissions.needsRestartForPermissions(); }
    void toggleFromUI() override;
    void cancelRecording() override;
    bool needsMicrophone() override { return false; }
    float testLevel() override { return m_testLevel; }
    QString startMicTest() override;
    void stopMicTest() override;
    void relaunch() override;
    // The floating windows' hooks; set once the windows exist.
    void setPresenter(Presenter presenter) { m_deps.presenter = std::move(presenter); }
    void setRelaunch(std::function<void()> relaunch) { m_deps.relaunch = std::move(relaunch); }

    bool needsInputMonitoring() const { return m_permissions.needsInputMonitoring(); }
    bool globalDictationReady() const override { return m_permissions.globalDictationReady(); }
    std::optional<QString> pendingTranslationTarget() const { return m_pendingTranslationTarget; }

    // The full evaluation of what dictation needs, which may start or stop the
    // key monitor; `force` lets it retry a monitor that is not running.
    void evaluatePermissions(bool force);
    // The same without touching the monitor.
    void refreshPermissionStatus();
    // Re-reads the hotkey settings ("hotkey.modifier", "dictation.translateMap").
    void applyHotkeySettings();

    // The held seconds as reported: rounded to one decimal, halves away from
    // zero; a negative span counts as 0.
    static double roundedHeldSeconds(double seconds);
    // "Voice Memo" for the record button, else the key's name and " dictation".
    QString sourceName(Source source) const;

private slots:
    // AT-SPI was switched on or off: read it again and evaluate with force.
    void accessibilityChanged();

private:
    struct Task;

    void handleHotkeyPress();
    void handleHotkeyRelease();
    void beginListening(Source source);
    void endListening(Source source);
    void updateLevel(float level);
    // Runs a piece of work on the main thread while the controller lives.
    using ToMain = std::function<void(std::function<void(DictationController&)>)>;

    void runTask(std::shared_ptr<Task> task);
    void continueTask(std::shared_ptr<Task> task);
    // The task's steps on the worker. Whether a speech engine takes the
    // recording, after waiting for Whisper while it loads; false once the
    // task has ended.
    static bool awaitEngine(const Task& task, const EngineReadiness& readiness, Clock& clock, bool otherEngine,
                            const ToMain& toMain);
    // The transcript; none once the task has ended (cancelled, failed, no speech).
    static std::optional<QString> transcribeTask(const Task& task, TranscriptionControl& transcription,
                                                 const ToMain& toMain);
    // Cleans and translates a hotkey's transcript, then delivers it.
    static void deliverTask(const std::shared_ptr<Task>& task, const QString& text,
                            const DictationTextPipeline& pipeline, const ToMain& toMain);
    void transcriptionFailed(const CausedFailure& failure);
    void noSpeechRecognized(double heldSeconds);
    void finishToIdle();
    void recorderFailed(std::exception_ptr failure);
    static Blocker blockerOf(std::exception_ptr failure);
    void engineNotReady(double heldSeconds);
    void engineTimedOut(double heldSeconds);
    // `permission`: in `permissionNeeded`, the sentence shown and its cause.
    void setState(State state, const CausedFailure& permission = {});
    void setNote(const QString& note);
    void record(const QString& event, const QMap<QString, double>& numbers, const QMap<QString, QString>& tags);
    void showRecorder(bool startedFromUI);
    void hideWindows();
    UserDefaults& defaults() const;

    Dependencies m_deps;
    DictationTextPipeline m_pipeline;
    std::unique_ptr<AudioRecorder> m_recorder;
    std::unique_ptr<AudioRecorder> m_testRecorder;
    std::shared_ptr<SerialWorkQueue> m_worker;
    // AT-SPI's state is read here, never behind a transcription.
    std::shared_ptr<SerialWorkQueue> m_permissionWorker;
    Clock& m_clock;
    QTimer m_permissionPoll;
    int m_settingsObserver = -1;
    std::shared_ptr<bool> m_accessibilityEnabled = std::make_shared<bool>(false);
    DictationPermissionGate m_permissions;

    State m_state = State::idle;
    CausedFailure m_permission;
    Blocker m_blocker = Blocker::permission;
    float m_level = 0;
    float m_testLevel = 0;
    bool m_started = false;
    std::optional<QString> m_pendingTranslationTarget;
    std::optional<Source> m_activeSource;
    std::optional<Clock::TimePoint> m_sessionStartedAt;
};

} // namespace qm
