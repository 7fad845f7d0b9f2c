#pragma once

#include <QMap>
#include <QString>

#include <functional>

namespace qm {

// What the activation steps call in the other subsystems. The application
// object fills each hook with the subsystem that serves it; a hook left empty
// (its subsystem is not part of this build yet) makes its step or sub-step do
// nothing, and the step still counts as completed.
struct RuntimeActivationServices {
    // sweepTemporaryFiles: removes leftovers at least `maxAgeSeconds` old and
    // returns how many it removed.
    std::function<int(double maxAgeSeconds)> sweepTemporaryFiles;
    // installCrashReporter: idempotent.
    std::function<void()> installCrashReporter;
    // activateUpdater: the update checker's `activate`.
    std::function<void()> activateUpdater;
    // startResourcePressureMonitor.
    std::function<void()> startResourcePressureMonitor;
    // recordLaunchTelemetry: appends one local usage event (name, numbers, tags).
    std::function<void(const QString& name, const QMap<QString, double>& numbers, const QMap<QString, QString>& tags)>
        recordTelemetryEvent;
    // attachDictation, startDictation.
    std::function<void()> attachDictation;
    std::function<void()> startDictation;
    // attachListening, registerListeningHotkey.
    std::function<void()> attachListening;
    std::function<void()> registerListeningHotkey;
    // registerAskHotkey: the Ask bar's installed mark and its hotkey.
    std::function<bool()> isAskBarInstalled;
    std::function<void()> markAskBarInstalled;
    std::function<void()> reloadAskHotkey;
    // attachLiveCaptions, registerLiveCaptionsHotkey.
    std::function<void()> attachLiveCaptions;
    std::function<void()> registerLiveCaptionsHotkey;
    // installFeatureMenu: whether the delegate holds a menu-bar item, and
    // creating one (set up with the dictation controller) for it to keep.
    std::function<bool()> hasMenuBar;
    std::function<void()> installMenuBar;
    // prepareSpeechAndBackgroundServices, sub-steps in order.
    std::function<void()> attachSourceLibrary;
    std::function<void()> attachVoiceTrigger;
    std::function<void()> attachWatchedFolders;
    std::function<void()> attachSystemAudioCapture;
    // Prepares the selected speech model and calls `done` once it has ended
    // (successfully or not: failures stay inside the transcription service).
    std::function<void(std::function<void()> done)> loadSpeechModel;
    std::function<void()> startVoiceTrigger;
    std::function<void(const QString& folderPath)> startWatchedFolder;
    std::function<void()> startPhoneLink;
    // startBrowserWatcher.
    std::function<void()> startBrowserWatcher;
    // applyVoicePreference: run later on the main thread, nobody waits for it.
    std::function<void()> reapplyQwenVoicePreference;
    // prewarmFastSpeech: run on a worker thread with downloads not allowed,
    // nobody waits for it.
    std::function<void()> prewarmFastSpeech;
};

} // namespace qm
