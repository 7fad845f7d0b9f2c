// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalResourcePressure.h"
#include "resources/SystemResourceReadings.h"

#include <QJsonObject>

#include <cstdint>
#include <optional>

namespace qm {

class SystemResourceProbe;

// One sample of the machine's memory situation.
struct LocalResourceEnvironment {
    std::uint64_t physicalMemoryBytes = 0;
    std::optional<std::uint64_t> recommendedMetalWorkingSetBytes; // absent: no GPU device
    std::optional<std::uint64_t> availableMemoryBytes;            // absent: figures unreadable
    std::optional<std::uint64_t> processResidentBytes;
    std::optional<std::uint64_t> processHighWaterBytes;
    LocalResourcePressure pressure = LocalResourcePressure::nominal;
    bool lowPowerMode = false;

    friend bool operator==(const LocalResourceEnvironment&, const LocalResourceEnvironment&) = default;

    // Absent figures are left out of the object.
    QJsonObject toJson() const;
    // Requires physicalMemoryBytes, pressure (0 to 3) and lowPowerMode; throws json::JsonError.
    static LocalResourceEnvironment fromJson(const QJsonObject& object);

    // A fresh sample. Without a pressure the thermal state decides it. Never
    // fails: a figure the probe cannot read is absent, a missing thermal state
    // counts as nominal and a missing low-power figure as off.
    static LocalResourceEnvironment sample(std::optional<LocalResourcePressure> pressure = std::nullopt);
    static LocalResourceEnvironment sample(std::optional<LocalResourcePressure> pressure,
                                           const SystemResourceProbe& probe);
    // The same from readings already taken.
    static LocalResourceEnvironment fromReadings(const SystemResourceReadings& readings,
                                                 std::optional<LocalResourcePressure> pressure);

    // What the system can hand out now: free pages plus the larger of the
    // purgeable pages and the reclaimable ones (inactive and active under nominal
    // or fair pressure, inactive alone under serious or critical), never more than
    // the physical memory. No value without memory statistics.
    static std::optional<std::uint64_t> availableMemory(LocalResourcePressure pressure,
                                                        const SystemResourceReadings& readings);

    // The platform thermal state as a pressure.
    static LocalResourcePressure pressureOfThermalState(SystemResourceReadings::ThermalState state);
};

} // namespace qm
