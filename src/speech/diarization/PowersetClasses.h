// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace qm {

// The segmentation model's output classes per frame: nobody, one of three
// local speakers alone, or two of them together, in this order:
// {}, {0}, {1}, {2}, {0,1}, {0,2}, {1,2}.
struct PowersetClasses {
    static constexpr int localSpeakers = 3;
    static constexpr int classCount = 7;

    // Which local speakers class `index` makes active.
    static std::array<bool, localSpeakers> activeSpeakers(int index);

    // The most likely class of each frame (scores: frames × 7; the first of
    // equal scores wins) as per-frame local speaker activities
    // (frames × 3, 1 for active).
    static std::vector<std::uint8_t> decode(std::span<const float> scores);
};

} // namespace qm
