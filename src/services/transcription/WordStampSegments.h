// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/TranscriptionSegment.h"
#include "speech/WordStamp.h"

#include <QStringList>

#include <vector>

namespace qm {

// Timed segments for engines that report words only: subtitle-sized groups of
// at most two lines of 42 characters, cut at pauses and sentence ends.
// Stateless; any thread.

// The words laid out in lines of at most 42 user-perceived characters, joined
// by single spaces; a longer word stands alone on its line.
QStringList wrapWordLines(const std::vector<WordStamp>& group);

// Appends the group as one segment (its wrapped lines joined by line feeds,
// from the first word's start to the last word's end, numbered by its place
// in `segments`) and empties the group; an empty group changes nothing.
void appendWordGroupSegment(std::vector<WordStamp>& group, std::vector<TranscriptionSegment>& segments);

// The segments of a run's words in time order. A group closes before a word
// after a pause of more than 1.2 s, before a word that would stretch it past
// 7 s, before a word that would need a third line, and after a word ending a
// sentence once the group lasts more than 2.5 s.
std::vector<TranscriptionSegment> segmentsFromWordStamps(const std::vector<WordStamp>& stamps);

} // namespace qm
