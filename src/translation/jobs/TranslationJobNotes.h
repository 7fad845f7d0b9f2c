// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <QStringList>

#include <vector>

namespace qm {

// An interface text of a job's status line or markers, its placeholders
// filled in order. Any thread.
QString localizedNote(const QString& key, const QStringList& arguments);
// "3, 7" or "2,5": chunk numbers as the notes and markers list them.
QString joinedNumbers(const std::vector<int>& numbers, const QString& glue);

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
