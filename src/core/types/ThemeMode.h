// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <span>

namespace qm {

// The appearance ("ui.theme"); raw values equal the case names. The settings
// store reads an unrecognised stored text as `dark`.
enum class ThemeMode { dark, light, system };

namespace ThemeModes {
std::span<const ThemeMode> allCases();
} // namespace ThemeModes

QString rawValue(ThemeMode mode);
std::optional<ThemeMode> themeModeFromRaw(const QString& raw);

} // namespace qm
