// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/EnumRawValues.h"

namespace qm {

// Where a worker's memory lives. Only inProcess and managedProcess workers can be
// loaded or evicted through the coordinator.
enum class LocalWorkerOwnership {
    inProcess,
    managedProcess,
    externalProcess,
    system,
};

inline constexpr std::array<const char*, 4> localWorkerOwnershipRawValues = {
    "inProcess", "managedProcess", "externalProcess", "system"};
inline constexpr auto allLocalWorkerOwnerships = enumCases<LocalWorkerOwnership>(localWorkerOwnershipRawValues);

inline QString rawValue(LocalWorkerOwnership value)
{
    return enumRawValue(value, localWorkerOwnershipRawValues);
}

inline std::optional<LocalWorkerOwnership> localWorkerOwnershipFromRawValue(QStringView text)
{
    return enumFromRawValue<LocalWorkerOwnership>(text, localWorkerOwnershipRawValues);
}

} // namespace qm
