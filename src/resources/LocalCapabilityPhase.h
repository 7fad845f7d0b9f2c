// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/EnumRawValues.h"

namespace qm {

// A capability's state as the activity panel shows it.
enum class LocalCapabilityPhase {
    notReady,
    ready,
    preparing,
    waiting,
    working,
    pausedForSystem,
    needsMemory,
};

// Names stand in the enum's order, as nothing else ties the two together: `preparing` has value 2
// and its name index 2. A new phase needs its name at the same position and a larger array size.
// LocalCapabilitySnapshot writes these names into its JSON.
inline constexpr std::array<const char*, 7> localCapabilityPhaseRawValues = {
    "notReady", "ready", "preparing", "waiting", "working", "pausedForSystem", "needsMemory"};
inline constexpr auto allLocalCapabilityPhases = enumCases<LocalCapabilityPhase>(localCapabilityPhaseRawValues);

inline QString rawValue(LocalCapabilityPhase value)
{
    return enumRawValue(value, localCapabilityPhaseRawValues);
}

inline std::optional<LocalCapabilityPhase> localCapabilityPhaseFromRawValue(QStringView text)
{
    return enumFromRawValue<LocalCapabilityPhase>(text, localCapabilityPhaseRawValues);
}

} // namespace qm
