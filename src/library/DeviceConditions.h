// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/SystemResourceReadings.h"

#include <functional>

namespace qm {

// The machine's state as the search's costly meaning pass sees it: that pass is
// skipped or cut short when the machine is hot or saving power.
struct DeviceConditions {
    using ThermalState = SystemResourceReadings::ThermalState;

    ThermalState thermalState = ThermalState::nominal;
    bool lowPowerMode = false;

    bool discouragesHeavyWork() const
    {
        return lowPowerMode || thermalState == ThermalState::serious || thermalState == ThermalState::critical;
    }

    using Reader = std::function<DeviceConditions()>;

    // Reads this machine's probe, at most once a second (a reading is reused in
    // between); an absent figure counts as nominal and off. Thread-safe.
    static Reader system();
};

} // namespace qm
