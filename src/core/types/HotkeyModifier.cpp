// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/types/HotkeyModifier.h"

#include "base/EnumRawValues.h"

#include <array>

namespace qm {

namespace {
// Converts the held-key enum to and from its stored text through one table, whose entries must
// stay in the enum's declaration order. Changing an entry's text changes which saved settings can
// still be read.
constexpr std::array<const char*, 5> names{"rightCommand", "rightOption", "rightShift", "rightControl", "fn"};
constexpr auto cases = enumCases<HotkeyModifier>(names);
} // namespace

std::span<const HotkeyModifier> HotkeyModifiers::allCases()
{
    return cases;
}

QString rawValue(HotkeyModifier modifier)
{
    return enumRawValue(modifier, names);
}

std::optional<HotkeyModifier> hotkeyModifierFromRaw(const QString& raw)
{
    return enumFromRawValue<HotkeyModifier>(raw, names);
}

} // namespace qm
