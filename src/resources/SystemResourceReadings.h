// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace qm {

// The operating system's figures behind one environment sample. Every figure is
// optional: a source that is missing on this machine (no PSI, no thermal zones,
// no power-profiles daemon) is absent here, and the environment then applies the
// neutral value.
struct SystemResourceReadings {
    // The machine's thermal state, from the thermal zones' trip points.
    enum class ThermalState { nominal, fair, serious, critical };
    // The kernel's memory-pressure level, from pressure-stall information.
    enum class MemoryPressureLevel { normal, warning, critical };

    // Page counts in units of `unitBytes` (kibibytes when read from /proc/meminfo).
    struct MemoryStatistics {
        std::uint64_t free = 0;
        std::uint64_t active = 0;
        std::uint64_t inactive = 0;
        // Memory the kernel can reclaim without swapping beyond the free pages.
        std::uint64_t purgeable = 0;
        std::uint64_t unitBytes = 1024;
    };

    std::optional<std::uint64_t> physicalMemoryBytes;
    std::optional<std::uint64_t> recommendedGpuWorkingSetBytes; // absent: no GPU device
    std::optional<MemoryStatistics> memoryStatistics;
    std::optional<std::uint64_t> processResidentBytes;
    std::optional<std::uint64_t> processHighWaterBytes;
    std::optional<ThermalState> thermalState;
    std::optional<MemoryPressureLevel> memoryPressure;
    std::optional<bool> lowPowerMode;
};

} // namespace qm
