// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxLevelSpread.h"

#include "speech/system/PocketsphinxLanguageFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace qm {
namespace {

// Half-second bursts of a loud tone with half-second pauses, under white
// noise `snr` dB below the tone (none for a clean recording).
std::vector<std::int16_t> burstsUnderNoise(std::optional<double> snr)
{
    constexpr double amplitude = 8000;
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0, snr ? amplitude / std::sqrt(2.0) / std::pow(10, *snr / 20) : 0);
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i < 16000 * 6; ++i) {
        const bool burst = (i / 8000) % 2 == 0;
        const double tone = burst ? amplitude * std::sin(double(i) * 0.05) : 0;
        samples.push_back(std::int16_t(std::clamp(tone + (snr ? noise(random) : 0), -32768.0, 32767.0)));
    }
    return samples;
}

// The spread tells a recording with pauses from one whose pauses noise has
// filled, on either side of the language check's least judged spread.
TEST(PocketsphinxLevelSpreadTest, NoiseThatFillsThePausesNarrowsTheSpreadBelowTheJudgedOne)
{
    const struct {
        const char* name;
        std::optional<double> snr;
        bool judged;
    } cases[] = {{"clean", std::nullopt, true}, {"20 dB", 20.0, true}, {"10 dB", 10.0, false}, {"5 dB", 5.0, false}};
    for (const auto& c : cases) {
        PocketsphinxLevelSpread levels;
        const std::vector<std::int16_t> samples = burstsUnderNoise(c.snr);
        // In pieces off the frame grid: a partial frame is left out.
        levels.take(std::span(samples).first(16000 * 3 + 77));
        levels.take(std::span(samples).subspan(16000 * 3 + 77));
        EXPECT_EQ(levels.spreadDecibels() >= PocketsphinxLanguageFit::leastJudgedSpread, c.judged)
            << c.name << ": " << levels.spreadDecibels() << " dB";
    }
    EXPECT_EQ(PocketsphinxLevelSpread().spreadDecibels(), 0);
}

} // namespace
} // namespace qm
