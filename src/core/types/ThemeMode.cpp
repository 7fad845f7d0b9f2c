// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/types/ThemeMode.h"

#include "base/EnumRawValues.h"

#include <array>

namespace qm {

namespace {
constexpr std::array<const char*, 3> names{"dark", "light", "system"};
constexpr auto cases = enumCases<ThemeMode>(names);
} // namespace

std::span<const ThemeMode> ThemeModes::allCases()
{
    return cases;
}

QString rawValue(ThemeMode mode)
{
    return enumRawValue(mode, names);
}

std::optional<ThemeMode> themeModeFromRaw(const QString& raw)
{
    return enumFromRawValue<ThemeMode>(raw, names);
}

} // namespace qm
