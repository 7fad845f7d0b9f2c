// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/EnumRawValues.h"

namespace qm {

// How a worker may be evicted: interactiveWarm and evictable workers when idle,
// pinnedSession and neverEvict never (pinnedSession also shows as pinned).
enum class LocalWorkerRetention {
    pinnedSession,
    interactiveWarm,
    evictable,
    neverEvict,
};

inline constexpr std::array<const char*, 4> localWorkerRetentionRawValues = {
    "pinnedSession", "interactiveWarm", "evictable", "neverEvict"};
inline constexpr auto allLocalWorkerRetentions = enumCases<LocalWorkerRetention>(localWorkerRetentionRawValues);

inline QString rawValue(LocalWorkerRetention value)
{
    return enumRawValue(value, localWorkerRetentionRawValues);
}

inline std::optional<LocalWorkerRetention> localWorkerRetentionFromRawValue(QStringView text)
{
    return enumFromRawValue<LocalWorkerRetention>(text, localWorkerRetentionRawValues);
}

} // namespace qm
