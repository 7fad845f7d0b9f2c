// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxUtterancePlan.h"

#include <limits>

namespace qm {

namespace {

using Plan = PocketsphinxUtterancePlan;

// Running sums of squared samples, so any stretch's energy is one subtraction.
std::vector<double> energySums(const std::vector<std::int16_t>& samples)
{
    std::vector<double> sums(samples.size() + 1, 0.0);
    for (std::size_t i = 0; i < samples.size(); ++i)
        sums[i + 1] = sums[i] + double(samples[i]) * double(samples[i]);
    return sums;
}

std::size_t quietestCut(const std::vector<double>& sums, std::size_t start)
{
    const std::size_t from = start + Plan::maximumSamples - Plan::searchSamples;
    const std::size_t to = start + Plan::maximumSamples - Plan::quietSamples;
    std::size_t best = from;
    double lowest = std::numeric_limits<double>::infinity();
    for (std::size_t at = from; at <= to; at += Plan::samplesPerFrame) {
        const double energy = sums[at + Plan::quietSamples] - sums[at];
        if (energy < lowest) {
            lowest = energy;
            best = at;
        }
    }
    const std::size_t middle = best + Plan::quietSamples / 2;
    return middle - middle % Plan::samplesPerFrame;
}

} // namespace

std::vector<std::pair<std::size_t, std::size_t>> PocketsphinxUtterancePlan::ranges(
    const std::vector<std::int16_t>& samples)
{
    std::vector<std::pair<std::size_t, std::size_t>> planned;
    const std::vector<double> sums = energySums(samples);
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
