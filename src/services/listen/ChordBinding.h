// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <functional>

namespace qm {

class GlobalChordHotkey;

// Binds `hotkey` to the chord a pair of settings names (a key code and the
// settings' modifier mask), each press running `toggle` on the main thread.
// No key or no modifiers unregisters the chord and counts as bound; a key
// code beyond 32 bits names no key and counts as none. True when bound.
bool bindSettingsChord(GlobalChordHotkey& hotkey, qint64 keyCode, qint64 modifierMask, std::function<void()> toggle);

} // namespace qm
