// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistorySegment.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qm::SubtitleEditing {

// The subtitle editor's arithmetic on a transcript's timed segments: the time
// fields, the structural edits, the word lists for splitting and highlighting,
// the playback readouts and the three export writers. Pure functions; the
// editor's view model records undo steps and owns the working copy. Times
// are the segments' 32-bit seconds.

using Segments = std::vector<HistorySegment>;

// ---- time fields

// "m:ss.mmm" (minutes not wrapped into hours), rounded to the nearest
// millisecond: 83.5 s reads "1:23.500", 3725 s "62:05.000".
QString fieldTimecode(float seconds);
// "hh:mm:ss,mmm", rounded the same way; the editor's SRT view and both
// subtitle writers use it.
QString subtitleTimecode(float seconds);
// What the user typed in a time field: "s", "m:s" or "h:m:s", each piece a
// decimal number with a dot (empty pieces dropped, so "1:" is 1 s). Nothing
// for anything else, or for a time that is not finite or too large to count
// in milliseconds. A negative result is 0.
std::optional<float> parseFieldTime(const QString& text);
// The bound a time field's text sets on `segment`: a start no later than the
// end, an end no earlier than the start. Nothing when the text does not read
// or the bound would not change.
std::optional<float> fieldTimeChange(const HistorySegment& segment, bool isStart, const QString& text);

// ---- speakers and words

// The speakers in use, in order of first appearance, then the fixed names
// "Speaker A" to "Speaker F" not in use.
QStringList speakerChoices(const Segments& segments);
// "[id] " for a segment with a speaker (also an empty one), else "".
QString speakerPrefix(const HistorySegment& segment);
// The words run together, spaces and tabs trimmed at both ends.
QString joinedText(const std::vector<HistoryWord>& words);
// The stored words when they spell the text (runs of spaces and line feeds
// counting as one space); otherwise the text's tokens spread evenly over the
// segment, at least 0.01 s each, every token after the first with a leading
// space.
std::vector<HistoryWord> wordsForDisplay(const HistorySegment& segment);

// ---- structural edits: the new list, or nothing when the edit changes nothing

// Splits segment `index` before its display word `word` (1 to count - 1);
// the two halves keep the words they were cut from, and the following
// segments keep their times.
std::optional<Segments> splitSegment(const Segments& segments, int index, int word);
// An empty phrase after segment `index`, with its speaker: up to 3 s long,
// ending at the next segment's start, but never shorter than 0.5 s; 2 s after
// the last segment.
std::optional<Segments> insertPhraseAfter(const Segments& segments, int index);
// Segment `index` takes in the next one (its end, its text after a space, its
// words); the next one's speaker is dropped.
std::optional<Segments> mergeWithNext(const Segments& segments, int index);
std::optional<Segments> deleteSegment(const Segments& segments, int index);

// The item's text after an edit: every segment's text as it is, joined with
// one space.
QString joinedSegmentText(const Segments& segments);

// ---- playback

// The playhead (taken to 32 bits) lies in [start, end).
bool isSegmentActive(const HistorySegment& segment, double currentTime);
bool isWordCurrent(const HistoryWord& word, float currentTime);
// One arrow key's step on the scrubber: 5 % of the clip, within 1 s to 10 s.
double playbackStep(double duration);
// "m:ss" of the whole seconds (minutes not wrapped): 125.9 s reads "2:05".
QString playbackClock(double seconds);

// ---- export writers

// Numbered SubRip blocks separated by a blank line, ending with one line feed.
QString srtDocument(const Segments& segments);
// "WEBVTT", a blank line, then the cues without numbers; "&", "<" and ">"
// in the text are escaped so that a parser reads them back as written.
QString vttDocument(const Segments& segments);
// One line per segment (speaker prefix and text), no final line feed.
QString plainTextDocument(const Segments& segments);

} // namespace qm::SubtitleEditing
