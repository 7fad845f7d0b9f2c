// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/AdaptiveHardwareTier.h"

#include "base/EnumRawValues.h"

#include <array>

namespace qm {

namespace {
// Converts tiers to and from their names through one table, whose strings must stay in the order
// of the enum's cases for both directions to agree.
constexpr std::array<const char*, 6> names{"edge8", "balanced16", "performance24", "pro32", "studio48", "max64"};
} // namespace

QString rawValue(AdaptiveHardwareTier tier)
{
    return enumRawValue(tier, names);
}

std::optional<AdaptiveHardwareTier> adaptiveHardwareTierFromRaw(const QString& raw)
{
    return enumFromRawValue<AdaptiveHardwareTier>(raw, names);
}

} // namespace qm
