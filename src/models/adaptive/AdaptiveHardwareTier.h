// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// The hardware tier, by physical memory alone; raw values equal the case names.
enum class AdaptiveHardwareTier { edge8, balanced16, performance24, pro32, studio48, max64 };

QString rawValue(AdaptiveHardwareTier tier);
std::optional<AdaptiveHardwareTier> adaptiveHardwareTierFromRaw(const QString& raw);

} // namespace qm
