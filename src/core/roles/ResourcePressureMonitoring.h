// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

namespace qm {

// The shared resource pressure monitor, as the start-up steps and the quit
// sequence reach it. Main thread only.
class ResourcePressureMonitoring : public FeatureRole {
public:
    virtual void start() = 0;
    virtual void stop() = 0;
};

} // namespace qm
