// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxLevelSpread.h"

#include <algorithm>
#include <cmath>

namespace qm {

// Sorts each whole frame's level into one-decibel bins and reads the spread off that histogram.
// Samples after a call's last whole frame are not counted.
void PocketsphinxLevelSpread::take(std::span<const std::int16_t> samples)
{
    for (std::size_t at = 0; at + frameSamples <= samples.size(); at += frameSamples) {
        double energy = 0;
        for (std::size_t i = at; i < at + frameSamples; ++i)
            energy += double(samples[i]) * double(samples[i]);
        // Adding 1 keeps the logarithm finite, so digital silence gives 0 dB; a constant sample
        // value of 1000 gives 60.
        const double decibels = 10 * std::log10(energy / double(frameSamples) + 1);
        ++m_frames[std::size_t(std::clamp(decibels, 0.0, 100.0))];
        ++m_count;
    }
}

int PocketsphinxLevelSpread::spreadDecibels() const
{
    if (m_count == 0)
        return 0;
    const auto percentile = [this](double share) {
        std::size_t seen = 0;
        for (std::size_t level = 0; level < m_frames.size(); ++level) {
            seen += m_frames[level];
            // With two frames at 30 dB and eight at 60, the percentiles are 30 and 60, a spread of
            // 30.
            if (double(seen) >= share * double(m_count))
                return int(level);
        }
        return int(m_frames.size() - 1);
    };
    return percentile(0.9) - percentile(0.1);
}

} // namespace qm
