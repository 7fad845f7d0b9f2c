// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <cstdint>

namespace qm {

// The modifier mask stored with each global chord ("hotkey.listen.mods",
// "hotkey.ask.mods", "hotkey.captions.mods"): an integer bit set. Other bits
// are ignored. Every chord defaults to Control, Option and Shift (7).
namespace HotkeyModifierMask {
inline constexpr std::int64_t control = 1;
inline constexpr std::int64_t option = 2;
inline constexpr std::int64_t shift = 4;
inline constexpr std::int64_t command = 8;
inline constexpr std::int64_t defaultMask = control | option | shift;
// True when the mask holds at least one of the four modifier bits.
constexpr bool hasModifier(std::int64_t mask)
{
    return (mask & (control | option | shift | command)) != 0;
}
} // namespace HotkeyModifierMask

// The names a Linux keyboard gives the bits that are set, always in the order
// Control, Option, Shift, Command: "Ctrl", "Alt", "Shift", "Super" ({"Ctrl",
// "Alt", "Shift"} for 7, an empty list for 0).
QStringList modifierNames(std::int64_t mask);

// The union of the hot-key registration flags of the bits that are set
// (Control 0x1000, Option 0x800, Shift 0x200, Command 0x100; 7 gives 0x1a00).
std::uint32_t carbonModifierFlags(std::int64_t mask);

} // namespace qm
