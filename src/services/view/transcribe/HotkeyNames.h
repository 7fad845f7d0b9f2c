// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

namespace qm {

// Hotkeys as a Linux desktop names them: Ctrl, Alt, Shift and Super in place
// of the stored modifier bits (control, option, shift, command), joined by "+".
namespace HotkeyNames {

// A chord: the modifiers of `modifierMask` in the order Ctrl, Alt, Shift,
// Super, then the key's label ("Ctrl+Alt+Shift+C" for key code 8 and mask 7;
// "key#<code>" for a code outside the key table).
QString chordText(std::int64_t keyCode, std::int64_t modifierMask);

} // namespace HotkeyNames

} // namespace qm
