// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qm {

// Splits long audio into utterances the decoder can handle: its search keeps
// state for every frame of an utterance, so an hour-long recording must not be
// one. Each cut lies in the quietest tenth of a second of the last stretch
// before the limit, where a word is least likely to be cut, and on a frame
// boundary, so frame numbers of the parts add up to those of the file.
class PocketsphinxUtterancePlan {
public:
    static constexpr std::size_t samplesPerFrame = 160;
    static constexpr std::size_t maximumSamples = 30 * 16000;
    static constexpr std::size_t searchSamples = 10 * 16000;
    static constexpr std::size_t quietSamples = 1600;

    // Half-open sample ranges covering `samples` in order.
    static std::vector<std::pair<std::size_t, std::size_t>> ranges(const std::vector<std::int16_t>& samples);
};

} // namespace qm
