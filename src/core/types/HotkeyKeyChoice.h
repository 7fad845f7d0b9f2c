// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <span>

namespace qm {

// One key a global chord may use: its virtual key code (as stored in
// "hotkey.listen.key", "hotkey.ask.key", "hotkey.captions.key") and its label.
struct HotkeyKeyChoice {
    std::int64_t keyCode;
    const char16_t* label;

    // The label in the interface language: "Space" is a word ("Пробел",
    // "Espacio"); letters, function keys and the other names read the same in
    // every language. Any thread.
    QString labelText() const;
};

// The 24 keys offered for chords, in the order the pickers list them.
std::span<const HotkeyKeyChoice> hotkeyKeyChoices();

// The label of a key code by `hotkeyKeyChoices`; any other code gives "key#"
// followed by the code in decimal.
QString keyCodeDisplayName(std::int64_t keyCode);

// A chord as a Linux desktop shows it: the modifier names followed by the
// key's label, joined by "+" ("Ctrl+Alt+Shift+C" for key code 8 and mask 7),
// in the interface language ("Ctrl+Alt+Mayús+Espacio" in Spanish).
QString chordDisplayName(std::int64_t keyCode, std::int64_t modifierMask);

} // namespace qm
