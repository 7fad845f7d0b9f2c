// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

namespace qm {

// The system's media keys, as the settings store reaches them to resume media
// the Ask bar paused.
class MediaKeyControl : public FeatureRole {
public:
    // Posts a press and then a release of the media play/pause key; returns
    // false (posting neither) when the press cannot be created.
    virtual bool postPlayPause() = 0;
};

} // namespace qm
