// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The parts of a running job's status line that are not looked up. Pure.

// " · chapter 3/10" for the chapter being translated (the one after those
// done, never past the last); empty while no chapter count is known.
QString chapterPart(int chapterDone, int chapterTotal);
// "whole · ~42% · 1200 chars/s": the share of the source written so far
// (capped at 100) and the writing speed since the file started.
QString speedNote(qsizetype sourceCharacters, qsizetype writtenCharacters, double elapsedSeconds, bool wholeFile);
// The warning after more than eight minutes without model output, with the
// whole minutes of silence; empty while it is not due.
QString stallWarning(double silentSeconds);

} // namespace qm
