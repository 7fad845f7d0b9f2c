// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <span>

namespace qm {

// The key held to dictate ("hotkey.modifier"); raw values equal the case names.
enum class HotkeyModifier { rightCommand, rightOption, rightShift, rightControl, fn };

namespace HotkeyModifiers {
std::span<const HotkeyModifier> allCases();
} // namespace HotkeyModifiers

QString rawValue(HotkeyModifier modifier);
std::optional<HotkeyModifier> hotkeyModifierFromRaw(const QString& raw);

} // namespace qm
