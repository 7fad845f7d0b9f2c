// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/diarization/FilterBankFrontEnd.h"

#include <cstdint>
#include <span>
#include <vector>

namespace qm {

// The log band energies of overlapping windows of one recording, windows
// coming in order of their start. Windows that start on the 10 ms feature grid
// share the frames they overlap in: each is computed once and kept only
// until a window starts past it, so memory stays one window's worth.
class FilterBankFrameCache {
public:
    explicit FilterBankFrameCache(const FilterBankFrontEnd& frontEnd) : m_frontEnd(frontEnd) {}

    // The frames (frameCount(available) × 80) of the `available` samples
    // from `start`, exactly as FilterBankFrontEnd::logBandEnergies gives them.
    // `held` is the recording from sample `heldFirst` on, covering those
    // samples; frames kept from earlier windows are not read from it again.
    std::vector<float> window(std::span<const float> held, std::int64_t heldFirst, std::int64_t start,
                              std::int64_t available);
    // Frames computed since the cache was made (for tests of the sharing).
    std::int64_t computedFrames() const { return m_computed; }

private:
    const FilterBankFrontEnd& m_frontEnd;
    std::vector<float> m_frames; // from m_first on
    std::int64_t m_first = 0;
    std::int64_t m_computed = 0;
};

} // namespace qm
