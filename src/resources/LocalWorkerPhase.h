// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/EnumRawValues.h"

namespace qm {

// A worker's state as observers see it.
enum class LocalWorkerPhase {
    registered,
    reserving,
    ready,
    waitingForCompute,
    working,
    unloading,
};

// Texts pair with the enumerators by position, so a new phase needs its text at the same index, as
// "working" sits at index 4 in both. They are also the phase's JSON form: changing one makes
// stored records unreadable.
inline constexpr std::array<const char*, 6> localWorkerPhaseRawValues = {
    "registered", "reserving", "ready", "waitingForCompute", "working", "unloading"};
inline constexpr auto allLocalWorkerPhases = enumCases<LocalWorkerPhase>(localWorkerPhaseRawValues);

inline QString rawValue(LocalWorkerPhase value)
{
    return enumRawValue(value, localWorkerPhaseRawValues);
}

inline std::optional<LocalWorkerPhase> localWorkerPhaseFromRawValue(QStringView text)
{
    return enumFromRawValue<LocalWorkerPhase>(text, localWorkerPhaseRawValues);
}

} // namespace qm
