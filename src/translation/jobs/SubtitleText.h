// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

struct HistoryItem;
struct HistorySegment;

// The subtitle file a subtitle job translates: unlike the Library's export,
// each cue names its speaker. In a namespace of its own, beside the export's
// functions of the same names.
namespace TranslationJobSubtitles {

// "01:02:05,500": hours not wrapped at a day, milliseconds rounded halves away
// from zero, a negative time written as zero.
QString srtTimestamp(double seconds);
// One numbered cue (counted from 0, written from 1): times, then the text,
// with "[speaker] " before it when the segment has one.
QString srtCueBlock(int index, const HistorySegment& segment);
// The item's segments as one SRT file: cues apart by an empty line, a line
// feed at the end (an item without segments gives a single line feed).
QString srtText(const HistoryItem& item);

} // namespace TranslationJobSubtitles
} // namespace qm
