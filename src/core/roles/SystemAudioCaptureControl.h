// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

namespace qm {

// System-audio capture, as the start-up steps reach it. Main thread only.
class SystemAudioCaptureControl : public FeatureRole {
public:
    // Hands the capture controller the application's transcription service.
    virtual void attach() = 0;
};

} // namespace qm
