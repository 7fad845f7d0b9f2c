// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

namespace qm {

// The media players the Ask bar paused, as the settings store reaches them to
// resume that media when the Ask bar goes away.
class MediaKeyControl : public FeatureRole {
public:
    // Starts again exactly the players the Ask bar paused (those still
    // running) and forgets them; nothing when it paused none.
    virtual void resumePaused() = 0;
};

} // namespace qm
