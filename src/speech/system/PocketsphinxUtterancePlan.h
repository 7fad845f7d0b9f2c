// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qm {

// Where an utterance that runs on too long is cut: the decoder's search keeps
// state for every frame of an utterance, so an utterance may not grow past
// `maximumSamples` even where the voice-activity detector keeps hearing speech
// (steady noise, speech without a pause). Once it has run `maximumSamples`
// less `searchSamples`, it is cut in the quietest tenth of a second of what
// the limit leaves, where a word is least likely to be cut, and on a frame
// boundary of the file, so the frames of the utterances add up to the file's.
class PocketsphinxUtterancePlan {
public:
    static constexpr std::size_t samplesPerFrame = 160;
    static constexpr std::size_t maximumSamples = 30 * 16000;
    static constexpr std::size_t searchSamples = 10 * 16000;
    static constexpr std::size_t quietSamples = 1600;

    // The place in the file of the middle of the quietest tenth of a second of
    // `audio`, which starts at `firstSample` in the file; the end of `audio`
    // when it is shorter than that.
    static std::size_t quietestCut(std::span<const std::int16_t> audio, std::size_t firstSample);
};

} // namespace qm
