// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"
#include "core/roles/FeatureRole.h"

#include <QObject>
#include <QString>

namespace qm {

// The dictation controller, as the start-up steps, the menu-bar item and the
// main window reach it. `changed` follows every change of its state or level.
// Main thread only.
class DictationControl : public QObject, public FeatureRole {
    Q_OBJECT

public:
    enum class State { permissionNeeded, idle, listening, transcribing };
    // Why a dictation in `permissionNeeded` cannot start: a grant the desktop
    // lacks, a microphone that would not open, or no sound server to record
    // from. Carried beside the message so that no surface reads it from text.
    enum class Blocker { permission, microphoneUnavailable, soundServerUnreachable };

    // Whether dictation works now: it records or transcribes. A dictation
    // waiting in `permissionNeeded` runs nothing; every surface that shows
    // running work (the header pill, the sidebar's dots) asks this.
    static bool isWorking(State state) { return state == State::listening || state == State::transcribing; }

    // Hands the controller the application's transcription service.
    virtual void attach() = 0;
    // Starts hotkey monitoring and the permission checks.
    virtual void start() = 0;
    virtual State state() = 0;
    // The microphone input level of the running recording, 0...1.
    virtual float level() { return 0.0f; }
    // Starts dictation when idle, stops it when it runs.
    virtual void toggle() = 0;
    // Asks for the accessibility access that pasting needs.
    virtual void requestAccessibility() = 0;

    // What the window's panes read and call. In the state `permissionNeeded`,
    // `permissionMessage` says what is missing.
    virtual QString permissionMessage() { return {}; }
    // The same with the cause of the failure it tells, when one is known, so
    // that a surface names the cause without reading the sentence for one.
    virtual CausedFailure permissionFailure() { return {permissionMessage(), std::nullopt}; }
    // In the state `permissionNeeded`, what keeps dictation from starting.
    virtual Blocker blocker() { return Blocker::permission; }
    // The global hotkeys lack accessibility access.
    virtual bool needsAccessibility() { return false; }
    // Assistive technologies (AT-SPI) are on, the one accessibility grant this
    // desktop has. A desktop may paste without them (X11 posts keys itself),
    // so access in place is no proof of a grant; by default it counts as one.
    virtual bool assistiveTechnologiesEnabled() { return !needsAccessibility(); }
    // Access was granted but takes effect only after a restart.
    virtual bool needsRestartForPermissions() { return false; }
    // A voice note from the window: starts a recording that is saved to the
    // library (never pasted) when idle or after a permission problem, ends
    // it while listening, does nothing while transcribing.
    virtual void toggleFromUI() {}
    // Drops a running recording without transcribing it.
    virtual void cancelRecording() {}
    // The global dictation key is registered and works.
    virtual bool globalDictationReady() const { return false; }

    // What the settings' microphone test and onboarding read and call.
    // Whether the microphone still needs a grant (never on this desktop).
    virtual bool needsMicrophone() { return false; }
    // The level of the microphone test, 0...1.
    virtual float testLevel() { return 0.0f; }
    // Starts the microphone test on the chosen microphone; the failure's text
    // when it cannot start at once, else empty (a later failure ends the test
    // and is reported through `changed`).
    virtual QString startMicTest() { return {}; }
    virtual void stopMicTest() {}
    // Starts the application again and ends this process.
    virtual void relaunch() {}

signals:
    void changed();
};

} // namespace qm
