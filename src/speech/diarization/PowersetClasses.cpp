// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/PowersetClasses.h"

namespace qm {

std::array<bool, PowersetClasses::localSpeakers> PowersetClasses::activeSpeakers(int index)
{
    static constexpr std::array<std::array<bool, localSpeakers>, classCount> table{{
        {false, false, false},
        {true, false, false},
        {false, true, false},
        {false, false, true},
        {true, true, false},
        {true, false, true},
        {false, true, true},
    }};
    if (index < 0 || index >= classCount)
        return {false, false, false};
    return table[std::size_t(index)];
}

std::vector<std::uint8_t> PowersetClasses::decode(std::span<const float> scores)
{
    const std::size_t frames = scores.size() / classCount;
    std::vector<std::uint8_t> activities(frames * localSpeakers, 0);
    for (std::size_t f = 0; f < frames; ++f) {
        const float* row = scores.data() + f * classCount;
        int best = 0;
        for (int c = 1; c < classCount; ++c) {
            if (row[c] > row[best])
                best = c;
        }
        const auto active = activeSpeakers(best);
        for (int s = 0; s < localSpeakers; ++s)
            activities[f * localSpeakers + std::size_t(s)] = active[std::size_t(s)] ? 1 : 0;
    }
    return activities;
}

} // namespace qm
