// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::dubhelper {

// Characters per second of a line's slot that could ever be heard: more than
// twice what a fast voice says at the greatest speed-up a line gets, so a cut
// never takes words that would have been heard.
inline constexpr double speakableCharactersPerSecond = 50;
// The least a line may hold whatever its slot, so a short slot keeps its text.
inline constexpr qsizetype minimumSpeakableCharacters = 200;

// The part of a cue's text worth synthesising for a slot of `slotSeconds`:
// the whole text when it fits, else its beginning up to the last word break
// within the budget (a hard cut where no break is near, never inside a
// surrogate pair). A line is fitted to its slot afterwards anyway; this only
// keeps a huge text from being synthesised into hours of sound in memory.
QString speakableText(const QString& text, double slotSeconds);

} // namespace qm::dubhelper
