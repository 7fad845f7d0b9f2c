// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/SpeakerTurns.h"

#include <algorithm>
#include <map>

namespace qm {

std::vector<PyannoteSegment> speakerTurns(const std::vector<std::vector<std::uint8_t>>& active, double frameSeconds,
                                          double shiftSeconds, double minGapSeconds, double durationSeconds)
{
    struct Run {
        int speaker;
        std::int64_t first;
        std::int64_t end; // one past the last frame
    };
    std::vector<Run> runs;
    for (std::size_t speaker = 0; speaker < active.size(); ++speaker) {
        const std::vector<std::uint8_t>& frames = active[speaker];
        std::int64_t runStart = -1;
        for (std::int64_t k = 0; k <= std::int64_t(frames.size()); ++k) {
            const bool on = k < std::int64_t(frames.size()) && frames[std::size_t(k)];
            if (on && runStart < 0)
                runStart = k;
            if (on || runStart < 0)
                continue;
            const bool bridge = !runs.empty() && runs.back().speaker == int(speaker)
                                && double(runStart - runs.back().end) * frameSeconds < minGapSeconds;
            if (bridge)
                runs.back().end = k;
            else
                runs.push_back({int(speaker), runStart, k});
            runStart = -1;
        }
    }
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.first < b.first; });
    std::map<int, int> renumbered;
    std::vector<PyannoteSegment> segments;
    for (const Run& run : runs) {
        const auto [found, added] = renumbered.try_emplace(run.speaker, int(renumbered.size()));
        PyannoteSegment segment;
        segment.speakers = {found->second};
        segment.start = float(std::max(0.0, double(run.first) * frameSeconds + shiftSeconds));
        segment.end = float(std::min(double(run.end) * frameSeconds + shiftSeconds, durationSeconds));
        if (segment.end > segment.start)
            segments.push_back(std::move(segment));
    }
    return segments;
}

} // namespace qm
