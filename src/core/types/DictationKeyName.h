// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The held dictation key of "hotkey.modifier" as a Linux keyboard names it, in
// the interface language: "Right Super" for "rightCommand" and for any text
// that names no key, "Right Alt", "Right Shift", "Right Ctrl", "Fn".
QString dictationKeyName(const QString& rawModifier);

} // namespace qm
