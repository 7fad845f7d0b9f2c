// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/WindowEnergies.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qm {

namespace {

// The quietest level a window must pass, whatever the floor.
constexpr double absoluteFloor = 0.0001;

std::vector<double> windowRMS(std::span<const float> samples, std::size_t window)
{
    std::vector<double> levels;
    levels.reserve(samples.size() / window);
    for (std::size_t begin = 0; begin + window <= samples.size(); begin += window) {
        double sum = 0;
        for (float sample : samples.subspan(begin, window))
            sum += double(sample) * double(sample);
        levels.push_back(std::sqrt(sum / double(window)));
    }
    return levels;
}

} // namespace

double windowEnergies(std::span<const float> samples, double sampleRate)
{
    const auto window = std::max<std::size_t>(1, std::size_t(sampleRate * 30.0 / 1000.0));
    std::vector<double> levels = windowRMS(samples, window);
    if (levels.empty())
        return 0;
    std::sort(levels.begin(), levels.end());
    const double floor = levels[std::min(levels.size() / 10, levels.size() - 1)];
    const double threshold = std::max(3 * floor, absoluteFloor);
    const auto active = std::count_if(levels.begin(), levels.end(), [&](double level) { return level > threshold; });
    return double(active) / double(levels.size());
}

} // namespace qm
