// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/ResourcePressureMonitoring.h"

namespace qm {

// The pressure-monitoring role served by the process-wide `LocalResourcePressureMonitor`.
class SharedPressureMonitor final : public ResourcePressureMonitoring {
public:
    void start() override;
    void stop() override;
};

} // namespace qm
