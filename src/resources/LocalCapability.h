// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/EnumRawValues.h"

namespace qm {

// The user-visible capability a worker serves; the capability summary lists
// them in this order.
enum class LocalCapability {
    speech,
    localAI,
    voice,
    speakers,
    documents,
    search,
};

inline constexpr std::array<const char*, 6> localCapabilityRawValues = {
    "speech", "localAI", "voice", "speakers", "documents", "search"};
inline constexpr auto allLocalCapabilities = enumCases<LocalCapability>(localCapabilityRawValues);

inline QString rawValue(LocalCapability value)
{
    return enumRawValue(value, localCapabilityRawValues);
}

inline std::optional<LocalCapability> localCapabilityFromRawValue(QStringView text)
{
    return enumFromRawValue<LocalCapability>(text, localCapabilityRawValues);
}

} // namespace qm
