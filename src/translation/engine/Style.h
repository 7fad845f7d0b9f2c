// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/EnumRawValues.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace qm::TranslationEngine {

// The translation style; its raw value is what settings store.
enum class Style { literary, natural, literal };

inline constexpr std::array<const char*, 3> styleRawValues = {"literary", "natural", "literal"};

inline QString rawValue(Style style) { return enumRawValue(style, styleRawValues); }
// Exact match only: "Natural" gives none.
inline std::optional<Style> styleFromRawValue(QStringView text) { return enumFromRawValue<Style>(text, styleRawValues); }
inline std::vector<Style> allStyles() { return {Style::literary, Style::natural, Style::literal}; }

} // namespace qm::TranslationEngine
