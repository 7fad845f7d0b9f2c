// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

namespace qm {

// Listen mode's session controller, as the start-up steps and the menu-bar
// item reach it. Main thread only.
class ListeningControl : public FeatureRole {
public:
    // Hands the controller the application's transcription service.
    virtual void attach() = 0;
    // Registers Listen mode's global hotkey.
    virtual void registerHotkey() = 0;
    virtual bool isListening() = 0;
    virtual void toggle() = 0;
};

} // namespace qm
