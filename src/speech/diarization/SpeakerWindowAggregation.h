// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/diarization/PowersetClasses.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace qm {

// Joins the local speaker activities of overlapping windows on one frame
// grid. Each window adds its frames at its offset (in frames): how many local
// speakers it hears per frame is averaged over the windows covering the
// frame and rounded, giving the number of speakers of that frame; each
// global speaker's activity is averaged the same way once clustering has
// mapped local speakers to global ones, and each frame keeps its most active
// speakers up to its count (one with exclusive reconciliation). Memory is a
// few numbers per frame, whatever the number of windows.
class SpeakerWindowAggregation {
public:
    using LocalToGlobal = std::array<int, PowersetClasses::localSpeakers>; // -1: none

    explicit SpeakerWindowAggregation(std::int64_t frames);

    // Counts one window (activities: frames × 3, 1 for active).
    void addWindow(std::int64_t offset, std::span<const std::uint8_t> activities);
    // Adds one window's activities to the global speakers its local speakers map to.
    void addSpeakerActivity(std::int64_t offset, std::span<const std::uint8_t> activities,
                            const LocalToGlobal& mapping);

    // The global speakers active in each frame: speakers × frames, 1 for active.
    std::vector<std::vector<std::uint8_t>> decide(bool exclusive) const;
    std::int64_t frames() const { return std::int64_t(m_coverage.size()); }

private:
    std::vector<float> m_coverage;
    std::vector<float> m_speakerCount;
    std::vector<std::vector<float>> m_activity; // per global speaker
};

} // namespace qm
