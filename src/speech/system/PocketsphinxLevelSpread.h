// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qm {

// How far a recording's loud frames stand above its quiet ones: the level of
// each 10 ms frame the decoder hears, in whole decibels, counted in a
// histogram (so memory stays fixed however long the recording), and the
// distance from the 10th to the 90th percentile. Speech with pauses spreads
// 25 dB and more; under noise at 10 dB the pauses fill and it shrinks to
// 14-18 dB, at 5 dB to 9-13 dB; babble gives 15-22 dB.
class PocketsphinxLevelSpread {
public:
    static constexpr std::size_t frameSamples = 160;

    // Counts the whole frames of `samples`.
    void take(std::span<const std::int16_t> samples);

    // The spread in decibels; none heard gives 0.
    int spreadDecibels() const;

private:
    std::array<std::size_t, 101> m_frames{};
    std::size_t m_count = 0;
};

} // namespace qm
