// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/DictationControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Plays the dictation controller with state the test owns: commands such as `start` and `toggle`
// are only recorded and leave `current` alone, while the getters return the public fields without
// recording. `block`, `setPermissions` and `set` write the fields first and then emit `changed`,
// so a slot that reads back sees the new values. Assigning a field directly emits nothing.
class FakeDictationControl final : public DictationControl, public CallRecorder {
public:
    explicit FakeDictationControl(std::shared_ptr<QStringList> journal = {}) : CallRecorder("dictation", journal) {}
    State current = State::idle;
    float currentLevel = 0.0f;

    void attach() override { record("attach"); }
    void start() override { record("start"); }
    State state() override { return current; }
    void toggle() override { record("toggle"); }
    void requestAccessibility() override { record("requestAccessibility"); }
    float level() override { return currentLevel; }
    QString permissionMessage() override { return message; }
    Blocker blocker() override { return currentBlocker; }
    bool needsAccessibility() override { return accessibilityMissing; }
    bool needsRestartForPermissions() override { return restartNeeded; }
    void toggleFromUI() override { record("toggleFromUI"); }
    void cancelRecording() override { record("cancelRecording"); }
    bool globalDictationReady() const override { return ready; }

    QString message;
    Blocker currentBlocker = Blocker::permission;
    bool accessibilityMissing = false;
    bool restartNeeded = false;
    bool ready = false; // the global dictation key works

    // Publishes a dictation that cannot start, with its cause and message.
    void block(Blocker cause, QString text)
    {
        currentBlocker = cause;
        message = std::move(text);
        current = State::permissionNeeded;
        emit changed();
    }

    // Publishes the permission flags, as the controller does.
    void setPermissions(bool missing, bool restart)
    {
        accessibilityMissing = missing;
        restartNeeded = restart;
        emit changed();
    }

    // Publishes a new state and level, as the controller does.
    void set(State state, float inputLevel = 0.0f)
    {
        // Leaving `permissionNeeded` drops the cause: after `block(cause, text)`,
        // `set(State::idle)` puts the blocker back to `permission`, whereas
        // `set(State::permissionNeeded)` keeps the cause. `message` stays as it was in both cases.
        if (state != State::permissionNeeded)
            currentBlocker = Blocker::permission;
        current = state;
        currentLevel = inputLevel;
        emit changed();
    }
};

} // namespace qm::test
