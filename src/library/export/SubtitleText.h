// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

#include <QString>

namespace qm {

// Subtitle files of a transcript: one cue per segment in order, numbered from
// 1, each "n\nstart --> end\ntext\n\n" with the segment's text as stored.
// Speakers are not written. An item without segments has no cues.

// A SubRip (.srt) file: the cues alone.
QString srtText(const HistoryItem& item);
// A WebVTT (.vtt) file: "WEBVTT\n\n", then the cues with WebVTT timestamps
// (the number is the cue's identifier).
QString vttText(const HistoryItem& item);

} // namespace qm
