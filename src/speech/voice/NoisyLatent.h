// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/voice/TextMask.h"

#include <cstdint>
#include <vector>

namespace qm {

// The starting point of the denoising loop: Gaussian noise shaped
// [batch][channels][steps], zero past each item's own length, with the mask
// [batch][1][steps] that marks those lengths.
struct NoisyLatent {
    std::int64_t batch = 0;
    std::int64_t channels = 0;
    std::int64_t steps = 0;
    std::vector<float> values;
    TextMask mask;
};

// Draws fresh noise from the system's secure random source on every call
// (unseeded, so two syntheses of one text differ). An item of duration d
// seconds covers trunc(d × sampleRate) samples, one latent step per
// `baseChunkSize × compressFactor` of them, rounded up.
NoisyLatent sampleNoisyLatent(const std::vector<float>& durations, std::int64_t sampleRate, std::int64_t baseChunkSize,
                              std::int64_t compressFactor, std::int64_t latentDim);

} // namespace qm
