// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/FilterBankFrameCache.h"

#include <algorithm>

namespace qm {

// Returns the log band energies of the window that begins at sample start, reusing frames shared
// with earlier windows. The held span begins at sample heldFirst and must cover the window. A
// start off the frame grid shares no frames, so everything is computed and the cache is left
// alone. Aligned starts must not fall before m_first while frames are cached.
std::vector<float> FilterBankFrameCache::window(std::span<const float> held, std::int64_t heldFirst,
                                                std::int64_t start, std::int64_t available)
{
    constexpr std::int64_t bands = FilterBankFrontEnd::bands;
    const std::int64_t frames = FilterBankFrontEnd::frameCount(available);
    if (start % FilterBankFrontEnd::frameShift != 0) {
        m_computed += frames;
        return m_frontEnd.logBandEnergies(held.subspan(std::size_t(start - heldFirst), std::size_t(available)));
    }
    const std::int64_t first = start / FilterBankFrontEnd::frameShift;
    std::int64_t cached = std::int64_t(m_frames.size()) / bands;
    // With frames 0 to 99 cached and a window of 100 frames from frame 10, ten are dropped, 90
    // stay and only 100 to 109 are computed. A jump past the cache drops everything and restarts
    // at first.
    const std::int64_t stale = std::clamp<std::int64_t>(first - m_first, 0, cached);
    m_frames.erase(m_frames.begin(), m_frames.begin() + stale * bands);
    cached -= stale;
    m_first = cached == 0 ? first : m_first + stale;
    // The maximum keeps frames beyond the end of a shorter window for later use.
    m_frames.resize(std::size_t(std::max(cached, first + frames - m_first) * bands));
    for (std::int64_t g = m_first + cached; g < first + frames; ++g) {
        m_frontEnd.frameEnergies(held.data() + (g * FilterBankFrontEnd::frameShift - heldFirst),
                                 m_frames.data() + (g - m_first) * bands);
        ++m_computed;
    }
    const auto begin = m_frames.begin() + (first - m_first) * bands;
    return std::vector<float>(begin, begin + frames * bands);
}

} // namespace qm
