// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/MacHardwareSnapshot.h"

#include <optional>

namespace qm::test {

inline constexpr quint64 gib = 1'073'741'824ULL;

// A snapshot with the figures the admission and the planner look at; a GPU
// working set makes a GPU device present.
inline MacHardwareSnapshot hardware(MacHardwareSnapshot::Architecture architecture, quint64 memory,
                                    std::optional<quint64> gpuWorkingSet, qint64 freeDisk, int cores = 8)
{
    MacHardwareSnapshot snapshot;
    snapshot.activeProcessorCount = cores;
    snapshot.architecture = architecture;
    snapshot.chipName = QStringLiteral("Test CPU");
    snapshot.physicalMemoryBytes = memory;
    if (gpuWorkingSet) {
        snapshot.metalDeviceName = QStringLiteral("Test GPU");
        snapshot.metalRecommendedWorkingSetBytes = gpuWorkingSet;
    }
    snapshot.freeDiskBytes = freeDisk;
    return snapshot;
}

inline MacHardwareSnapshot appleSilicon(quint64 memory, quint64 gpuWorkingSet, qint64 freeDisk)
{
    return hardware(MacHardwareSnapshot::Architecture::arm64, memory, gpuWorkingSet, freeDisk);
}

// This platform: x86_64 and no GPU.
inline MacHardwareSnapshot linuxPc(quint64 memory, qint64 freeDisk, int cores = 8)
{
    return hardware(MacHardwareSnapshot::Architecture::x86_64, memory, std::nullopt, freeDisk, cores);
}

} // namespace qm::test
