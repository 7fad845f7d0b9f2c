// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/SystemResourceReadings.h"

namespace qm {

// Reads the machine's memory, thermal and power figures. The environment sample
// and the pressure monitor take one, so tests can drive every figure.
class SystemResourceProbe {
public:
    virtual ~SystemResourceProbe() = default;

    // Never fails; figures that cannot be read are absent. May block briefly on
    // file reads and one D-Bus call: call it off the main thread where possible.
    virtual SystemResourceReadings read() const = 0;

    // This machine's probe (/proc, /sys and the power-profiles daemon).
    static const SystemResourceProbe& system();
};

} // namespace qm
