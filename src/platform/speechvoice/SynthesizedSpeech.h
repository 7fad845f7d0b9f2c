// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace qm {

// A stretch of synthesized mono sound with the words that begin in it.
struct SynthesizedSpeech {
    int sampleRate = 0;
    std::vector<float> samples;
    // Where each word begins, in samples from the start of the utterance
    // (not of this stretch), in ascending order.
    std::vector<std::int64_t> wordStarts;
};

} // namespace qm
