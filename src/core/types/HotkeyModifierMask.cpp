// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/types/HotkeyModifierMask.h"

#include <array>

namespace qm {

namespace {

// Reads a modifier mask through one table, where each row ties a mask bit to a keyboard name and a
// registration flag. Both conversions walk that table, so its row order is the order of the names,
// and a bit without a row is dropped.
struct Bit {
    std::int64_t bit;
    const char* name;
    std::uint32_t flag;
};

constexpr std::array<Bit, 4> bits{{
    {HotkeyModifierMask::control, "Ctrl", 0x1000},
    {HotkeyModifierMask::option, "Alt", 0x0800},
    {HotkeyModifierMask::shift, "Shift", 0x0200},
    {HotkeyModifierMask::command, "Super", 0x0100},
}};

} // namespace

QStringList modifierNames(std::int64_t mask)
{
    QStringList out;
    for (const Bit& b : bits) {
        if (mask & b.bit)
            out.append(QString::fromLatin1(b.name));
    }
    return out;
}

std::uint32_t carbonModifierFlags(std::int64_t mask)
{
    std::uint32_t flags = 0;
    for (const Bit& b : bits) {
        // Mask 5 holds Control and Shift, so the result is 0x1000 | 0x0200 = 0x1200.
        if (mask & b.bit)
            flags |= b.flag;
    }
    return flags;
}

} // namespace qm
