// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <functional>

namespace qm {

// The adaptive model setup's controller, as the application object reaches it at launch.
class AdaptiveSetupControl : public FeatureRole {
public:
    // Scans the installed components from local files; calls `done` once, from
    // any thread, when the scan has returned.
    virtual void scanInstalledComponents(std::function<void()> done) = 0;
};

} // namespace qm
