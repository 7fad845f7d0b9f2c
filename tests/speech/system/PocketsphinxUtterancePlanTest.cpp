// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxUtterancePlan.h"

#include <gtest/gtest.h>

#include <vector>

namespace qm {
namespace {

using Plan = PocketsphinxUtterancePlan;

// Loud alternating samples with silent stretches at the given seconds.
std::vector<std::int16_t> speechWithPauses(double seconds, std::vector<std::pair<double, double>> pauses)
{
    std::vector<std::int16_t> samples(std::size_t(seconds * 16000));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = (i % 2) ? 8000 : -8000;
    for (const auto& [from, to] : pauses)
        for (auto i = std::size_t(from * 16000); i < std::size_t(to * 16000); ++i)
            samples[i] = 0;
    return samples;
}

// The cut lies inside the pause of the audio ahead, on a frame boundary of
// the file wherever the audio starts in it; without a pause it still lies
// on a frame boundary within the audio; audio shorter than the quiet stretch
// it looks for is cut at its end.
TEST(PocketsphinxUtterancePlanTest, TheCutLiesInThePauseAheadOnAFrameBoundaryOfTheFile)
{
    struct Case {
        const char* label;
        double seconds;
        std::vector<std::pair<double, double>> pauses;
        std::size_t firstSample;
    };
    for (const Case& c : std::vector<Case>{{"a pause, audio on the frame grid", 10, {{4.0, 4.3}}, 20 * 16000},
                                           {"a pause, audio off the grid", 10, {{6.5, 6.8}}, 20 * 16000 + 2048 * 3},
                                           {"no pause", 9.9, {}, 1234}}) {
        const std::vector<std::int16_t> audio = speechWithPauses(c.seconds, c.pauses);
        const std::size_t cut = Plan::quietestCut(audio, c.firstSample);
        EXPECT_EQ(cut % Plan::samplesPerFrame, 0u) << c.label;
        ASSERT_GE(cut, c.firstSample) << c.label;
        ASSERT_LT(cut - c.firstSample, audio.size()) << c.label;
        if (!c.pauses.empty()) {
            EXPECT_EQ(audio[cut - c.firstSample], 0) << c.label;
            EXPECT_EQ(audio[cut - c.firstSample - 1], 0) << c.label;
            EXPECT_NEAR(double(cut - c.firstSample) / 16000, c.pauses.front().first + 0.05, 0.1) << c.label;
        }
    }
    const std::vector<std::int16_t> short_(Plan::quietSamples - 1, 100);
    EXPECT_EQ(Plan::quietestCut(short_, 3200), 3200 + short_.size());
}

} // namespace
} // namespace qm
