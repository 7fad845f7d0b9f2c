// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

namespace qm {

// The voice trigger (wake words), as the start-up steps reach it. Main thread only.
class VoiceTriggerControl : public FeatureRole {
public:
    // Hands the trigger the application's transcription service.
    virtual void attach() = 0;
    virtual void start() = 0;
};

} // namespace qm
