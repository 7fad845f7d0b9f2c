// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/SystemResourceReadings.h"

#include <functional>

namespace qm {

// What tells the pressure monitor that the machine's situation changed: memory
// pressure events, thermal-state changes and low-power changes. The monitor
// starts and stops it; tests deliver the signals themselves.
class ResourcePressureSignals {
public:
    struct Handlers {
        std::function<void(SystemResourceReadings::MemoryPressureLevel)> memoryPressure;
        std::function<void()> thermalStateChanged;
        std::function<void()> powerStateChanged;
    };

    virtual ~ResourcePressureSignals() = default;
    // Begins delivering signals to `handlers`, from any thread.
    virtual void start(Handlers handlers) = 0;
    // No handler is called once this returns.
    virtual void stop() = 0;
};

} // namespace qm
