// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/types/HotkeyModifierMask.h"

#include <array>

namespace qm {

namespace {

struct Bit {
    std::int64_t bit;
    char16_t glyph;
    std::uint32_t flag;
};

constexpr std::array<Bit, 4> bits{{
    {HotkeyModifierMask::control, u'\u2303', 0x1000},
    {HotkeyModifierMask::option, u'\u2325', 0x0800},
    {HotkeyModifierMask::shift, u'\u21E7', 0x0200},
    {HotkeyModifierMask::command, u'\u2318', 0x0100},
}};

} // namespace

QString modifierSymbols(std::int64_t mask)
{
    QString out;
    for (const Bit& b : bits) {
        if (mask & b.bit)
            out.append(QChar(b.glyph));
    }
    return out;
}

std::uint32_t carbonModifierFlags(std::int64_t mask)
{
    std::uint32_t flags = 0;
    for (const Bit& b : bits) {
        if (mask & b.bit)
            flags |= b.flag;
    }
    return flags;
}

} // namespace qm
