// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/DubbingSegment.h"
#include "speech/dubbing/DubbingCue.h"

#include <QString>

#include <optional>
#include <set>
#include <vector>

namespace qm {

// The pure steps between a speaker-labelled transcript and a translated cue
// sheet: segments joined into single-speaker cues short enough to voice as one
// line, the cues written as SRT for the translator, and the translated SRT read
// back cue by cue. Stateless; any thread.
class DubbingCues {
public:
    static constexpr double maxGap = 0.6;  // seconds of pause that still join
    static constexpr double maxSpan = 14;  // seconds a joined cue may cover

    // A segment joins the last cue when the speaker is the same, the pause is at
    // most `gap` and the cue would cover at most `span`; empty texts are
    // skipped; a segment without a label is "Speaker 0".
    static std::vector<DubbingCue> buildCues(const std::vector<DubbingSegment>& segments,
                                             const std::vector<std::optional<QString>>& speakerLabels,
                                             double gap = maxGap, double span = maxSpan);
    // The source texts as SRT, numbered from 1 by position, ending in one line feed.
    static QString cueSheetSRT(const std::vector<DubbingCue>& cues);
    // "HH:MM:SS,mmm", milliseconds rounded half away from zero, never negative.
    static QString srtTime(double seconds);
    // Each cue's `text` from the block of its number (position + 1) and its
    // `untranslated` flag from the set. Throws DubbingError (−2) when a cue has
    // no usable block.
    // Spaces and tabs trimmed from both ends; line breaks stay.
    static QString trimmedSpacesAndTabs(const QString& text);
    static std::vector<DubbingCue> applyTranslatedSheet(std::vector<DubbingCue> cues, const QString& srt,
                                                        const std::set<int>& untranslated);
};

} // namespace qm
