// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/DeviceConditions.h"

#include "resources/SystemResourceProbe.h"

#include <chrono>
#include <mutex>
#include <optional>

namespace qm {

DeviceConditions::Reader DeviceConditions::system()
{
    return [] {
        using Clock = std::chrono::steady_clock;
        static std::mutex lock;
        static std::optional<Clock::time_point> readAt;
        static DeviceConditions last;
        std::unique_lock guard(lock);
        const Clock::time_point now = Clock::now();
        if (readAt && now - *readAt < std::chrono::seconds(1))
            return last;
        // The first caller after a second reads the probe without the lock (it
        // may touch files and the bus); callers meanwhile get the last reading.
        readAt = now;
        guard.unlock();
        const SystemResourceReadings readings = SystemResourceProbe::system().read();
        guard.lock();
        last.thermalState = readings.thermalState.value_or(ThermalState::nominal);
        last.lowPowerMode = readings.lowPowerMode.value_or(false);
        return last;
    };
}

} // namespace qm
