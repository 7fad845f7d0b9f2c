// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace qm {

// A stretch of synthesized mono sound with the words that begin in it. The
// samples stay 16-bit as the synthesizer makes them: half the memory of floats
// for a long text, turned into floats only as they are played.
struct SynthesizedSpeech {
    int sampleRate = 0;
    std::vector<std::int16_t> samples;
    // Where each word begins, in samples from the start of the utterance
    // (not of this stretch), in ascending order.
    std::vector<std::int64_t> wordStarts;
};

} // namespace qm
