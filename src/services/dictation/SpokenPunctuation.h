// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Turns spoken punctuation and layout words of a dictation ("new line",
// "question mark", "новый абзац", "punto y coma", ...) into the characters they
// name, for English, Russian and Spanish at once, then tidies the spacing: one
// space for each run of spaces and tabs, none before , . ! ? ; : or after a line
// break, nothing at either end. A phrase counts only as a whole phrase, in any
// capitalisation. Pure; any thread.
QString applySpokenPunctuation(const QString& text);

} // namespace qm
