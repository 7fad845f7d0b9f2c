// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/SpeakerTurnMerge.h"

#include <algorithm>

namespace qm {

namespace {

// Two turns of one speaker closer than this are one turn with a pause in it.
constexpr double mergeGap = 0.5;

} // namespace

std::vector<DiarSpan> mergeSpeakerTurns(std::vector<DiarSpan> turns)
{
    std::stable_sort(turns.begin(), turns.end(),
                     [](const DiarSpan& a, const DiarSpan& b) { return a.start < b.start; });
    std::vector<DiarSpan> merged;
    for (const DiarSpan& turn : turns) {
        if (!merged.empty() && merged.back().speaker == turn.speaker && turn.start - merged.back().end < mergeGap) {
            merged.back().end = std::max(merged.back().end, turn.end);
            continue;
        }
        merged.push_back(turn);
    }
    return merged;
}

} // namespace qm
