// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

namespace qm {

// The dictation controller, as the start-up steps and the menu-bar item reach
// it. Main thread only.
class DictationControl : public FeatureRole {
public:
    enum class State { permissionNeeded, idle, listening, transcribing };

    // Hands the controller the application's transcription service.
    virtual void attach() = 0;
    // Starts hotkey monitoring and the permission checks.
    virtual void start() = 0;
    virtual State state() = 0;
    // Starts dictation when idle, stops it when it runs.
    virtual void toggle() = 0;
    // Asks for the accessibility access that pasting needs.
    virtual void requestAccessibility() = 0;
};

} // namespace qm
