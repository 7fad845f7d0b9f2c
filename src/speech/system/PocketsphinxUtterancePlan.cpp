// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxUtterancePlan.h"

#include <limits>
#include <vector>

namespace qm {

namespace {

using Plan = PocketsphinxUtterancePlan;

// Running sums of the squared samples of whole frames from `from`, so the
// energy of any frame-aligned stretch is one subtraction.
std::vector<double> frameEnergySums(std::span<const std::int16_t> audio, std::size_t from)
{
    const std::size_t frames = (audio.size() - from) / Plan::samplesPerFrame;
    std::vector<double> sums(frames + 1, 0.0);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        double energy = 0;
        const std::size_t first = from + frame * Plan::samplesPerFrame;
        for (std::size_t i = first; i < first + Plan::samplesPerFrame; ++i)
            energy += double(audio[i]) * double(audio[i]);
        sums[frame + 1] = sums[frame] + energy;
    }
    return sums;
}

} // namespace

std::size_t PocketsphinxUtterancePlan::quietestCut(std::span<const std::int16_t> audio, std::size_t firstSample)
{
    constexpr std::size_t quietFrames = quietSamples / samplesPerFrame;
    // The first frame boundary of the file within `audio`.
    const std::size_t from = (samplesPerFrame - firstSample % samplesPerFrame) % samplesPerFrame;
    if (audio.size() < from + quietSamples)
        return firstSample + audio.size();
    const std::vector<double> sums = frameEnergySums(audio, from);
    std::size_t best = 0;
    double lowest = std::numeric_limits<double>::infinity();
    for (std::size_t frame = 0; frame + quietFrames < sums.size(); ++frame) {
        const double energy = sums[frame + quietFrames] - sums[frame];
        if (energy < lowest) {
            lowest = energy;
            best = frame;
        }
    }
    return firstSample + from + (best + quietFrames / 2) * samplesPerFrame;
}

} // namespace qm
