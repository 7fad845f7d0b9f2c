// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/diarization/DiarSpan.h"
#include "speech/diarization/SpeakerDisplayLabel.h"

#include <algorithm>
#include <vector>

namespace qm {

// The seconds a span and the interval [start, end] share; negative when apart.
inline double spanOverlap(double start, double end, const DiarSpan& span)
{
    return std::min(end, span.end) - std::max(start, span.start);
}

// Labels each segment with the display name of the span that overlaps it
// longest; an earlier span wins a tie and a segment no span overlaps by more
// than zero keeps its label. Only `start`, `end` (widened to double) and
// `speakerId` are touched. A template so the transcript's segment type, which
// lives in a higher area, can be labelled without this area naming it.
template <typename Segment>
void assignSpeakers(std::vector<Segment>& segments, const std::vector<DiarSpan>& spans)
{
    if (spans.empty() || segments.empty()) {
        return;
    }
    for (Segment& segment : segments) {
        const double start = static_cast<double>(segment.start);
        const double end = static_cast<double>(segment.end);
        const DiarSpan* best = &spans.front();
        double bestOverlap = spanOverlap(start, end, *best);
        for (const DiarSpan& span : spans) {
            const double overlap = spanOverlap(start, end, span);
            if (std::max(overlap, 0.0) > std::max(bestOverlap, 0.0)) {
                best = &span;
                bestOverlap = overlap;
            }
        }
        if (bestOverlap > 0) {
            segment.speakerId = speakerDisplayLabel(best->speaker);
        }
    }
}

} // namespace qm
