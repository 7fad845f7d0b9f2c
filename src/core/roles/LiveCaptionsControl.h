// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

namespace qm {

// The live captions controller, as the start-up steps reach it. Main thread only.
class LiveCaptionsControl : public FeatureRole {
public:
    // Hands the controller the application's transcription service.
    virtual void attach() = 0;
    // Registers the captions' global hotkey.
    virtual void registerHotkey() = 0;
};

} // namespace qm
