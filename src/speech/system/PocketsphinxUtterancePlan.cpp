// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxUtterancePlan.h"

#include <limits>

namespace qm {

namespace {

using Plan = PocketsphinxUtterancePlan;

// Running sums of the squared samples of whole frames, so the energy of any
// frame-aligned stretch is one subtraction; a frame of memory per 160 samples.
std::vector<double> frameEnergySums(const std::vector<std::int16_t>& samples)
{
    const std::size_t frames = samples.size() / Plan::samplesPerFrame;
    std::vector<double> sums(frames + 1, 0.0);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        double energy = 0;
        for (std::size_t i = frame * Plan::samplesPerFrame; i < (frame + 1) * Plan::samplesPerFrame; ++i)
            energy += double(samples[i]) * double(samples[i]);
        sums[frame + 1] = sums[frame] + energy;
    }
    return sums;
}

// The middle of the quietest stretch in the search window before the limit,
// on a frame boundary. `start` is on a frame boundary and the audio reaches
// past the limit, so every frame searched is whole.
std::size_t quietestCut(const std::vector<double>& sums, std::size_t start)
{
    constexpr std::size_t quietFrames = Plan::quietSamples / Plan::samplesPerFrame;
    const std::size_t from = (start + Plan::maximumSamples - Plan::searchSamples) / Plan::samplesPerFrame;
    const std::size_t to = (start + Plan::maximumSamples) / Plan::samplesPerFrame - quietFrames;
    std::size_t best = from;
    double lowest = std::numeric_limits<double>::infinity();
    for (std::size_t frame = from; frame <= to; ++frame) {
        const double energy = sums[frame + quietFrames] - sums[frame];
        if (energy < lowest) {
            lowest = energy;
            best = frame;
        }
    }
    return (best + quietFrames / 2) * Plan::samplesPerFrame;
}

} // namespace

std::vector<std::pair<std::size_t, std::size_t>> PocketsphinxUtterancePlan::ranges(
    const std::vector<std::int16_t>& samples)
{
    std::vector<std::pair<std::size_t, std::size_t>> planned;
    const std::vector<double> sums = frameEnergySums(samples);
    std::size_t start = 0;
    while (samples.size() - start > maximumSamples) {
        const std::size_t cut = quietestCut(sums, start);
        planned.emplace_back(start, cut);
        start = cut;
    }
    planned.emplace_back(start, samples.size());
    return planned;
}

} // namespace qm
