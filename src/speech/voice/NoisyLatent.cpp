// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/NoisyLatent.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

// Builds the random latent and its mask for a batch of predicted durations. Durations become
// sample counts, then latent steps; the longest item sets the shared step count, and the mask
// silences the rest of the shorter ones. The noise is made by turning uniform draws into normal
// ones. An empty batch gives zero steps and no values.
constexpr std::uint32_t resolution = 1U << 24;

// Uniform on the closed interval [low, high], in 2^24 + 1 even steps.
float uniform(QRandomGenerator& random, float low, float high)
{
    // The upper bound of bounded() is exclusive, hence the + 1. A float holds every integer up to
    // 2^24 exactly, so the conversion loses nothing.
    const auto k = static_cast<float>(random.bounded(resolution + 1));
    return low + (high - low) * k / static_cast<float>(resolution);
}

// One standard normal draw (Box-Muller); u1 starts above 0 so the logarithm is finite.
float gaussian(QRandomGenerator& random)
{
    const float u1 = uniform(random, 0.0001F, 1.0F);
    const float u2 = uniform(random, 0.0F, 1.0F);
    // With u1 no lower than 0.0001 the root is at most about 4.29, which bounds the size of a
    // draw.
    return std::sqrt(-2.0F * std::log(u1)) * std::cos(6.283185F * u2);
}

std::int64_t sampleCount(float duration, std::int64_t sampleRate)
{
    return static_cast<std::int64_t>(duration * static_cast<float>(sampleRate));
}

} // namespace

NoisyLatent sampleNoisyLatent(const std::vector<float>& durations, std::int64_t sampleRate, std::int64_t baseChunkSize,
                              std::int64_t compressFactor, std::int64_t latentDim)
{
    const float longest = durations.empty() ? 0.0F : *std::max_element(durations.begin(), durations.end());
    const std::int64_t chunk = baseChunkSize * compressFactor;
    NoisyLatent latent;
    latent.batch = static_cast<std::int64_t>(durations.size());
    latent.channels = latentDim * compressFactor;
    // Adding chunk - 1 rounds the division up: 88200 samples in chunks of 3072 need 29 steps, not
    // 28. The chunk size must be above zero.
    latent.steps = (sampleCount(longest, sampleRate) + chunk - 1) / chunk;

    std::vector<std::int64_t> lengths;
    // Uses the same rounding as the step count, so the longest item fills its row exactly and no
    // length exceeds it.
    for (float duration : durations)
        lengths.push_back((sampleCount(duration, sampleRate) + chunk - 1) / chunk);
    latent.mask = lengthToMask(lengths, latent.steps);

    QRandomGenerator& random = *QRandomGenerator::system();
    latent.values.resize(static_cast<std::size_t>(latent.batch * latent.channels * latent.steps));
    std::size_t index = 0;
    for (std::int64_t b = 0; b < latent.batch; ++b) {
        for (std::int64_t c = 0; c < latent.channels; ++c) {
            // Filled with the step index fastest, then channel, then batch; index relies on this
            // order to match the shape. Masked positions still use up a draw.
            for (std::int64_t t = 0; t < latent.steps; ++t)
                latent.values[index++] = gaussian(random) * latent.mask.at(b, t);
        }
    }
    return latent;
}

} // namespace qm
