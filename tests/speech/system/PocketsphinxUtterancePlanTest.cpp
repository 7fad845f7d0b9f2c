// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxUtterancePlan.h"

#include <gtest/gtest.h>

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

void expectContiguousFrameAlignedCover(const std::vector<std::pair<std::size_t, std::size_t>>& ranges, std::size_t size)
{
    ASSERT_FALSE(ranges.empty());
    EXPECT_EQ(ranges.front().first, 0u);
    EXPECT_EQ(ranges.back().second, size);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        EXPECT_LT(ranges[i].first, ranges[i].second);
        EXPECT_LE(ranges[i].second - ranges[i].first, Plan::maximumSamples);
        EXPECT_EQ(ranges[i].first % Plan::samplesPerFrame, 0u);
        if (i > 0) {
            EXPECT_EQ(ranges[i].first, ranges[i - 1].second);
        }
    }
}

TEST(PocketsphinxUtterancePlanTest, AudioUpToTheLimitIsOneUtterance)
{
    for (const std::size_t size : {std::size_t(0), std::size_t(16000), Plan::maximumSamples}) {
        const auto ranges = Plan::ranges(std::vector<std::int16_t>(size, 100));
        ASSERT_EQ(ranges.size(), 1u);
        EXPECT_EQ(ranges[0], std::make_pair(std::size_t(0), size));
    }
}

TEST(PocketsphinxUtterancePlanTest, LongAudioIsCutInsideThePausesBeforeEachLimit)
{
    // Pauses at 25 s and 50 s lie in the searched stretch before each 30 s limit;
    // the one at 5 s does not.
    const auto samples = speechWithPauses(75, {{5.0, 5.3}, {25.0, 25.3}, {50.0, 50.3}});
    const auto ranges = Plan::ranges(samples);
    expectContiguousFrameAlignedCover(ranges, samples.size());
    ASSERT_EQ(ranges.size(), 3u);
    for (const std::size_t cut : {ranges[0].second, ranges[1].second}) {
        EXPECT_EQ(samples[cut], 0) << cut;
        EXPECT_EQ(samples[cut - 1], 0) << cut;
    }
    EXPECT_NEAR(double(ranges[0].second) / 16000, 25.05, 0.1);
    EXPECT_NEAR(double(ranges[1].second) / 16000, 50.05, 0.1);
}

TEST(PocketsphinxUtterancePlanTest, AudioWithoutPausesIsStillCutWithinTheLimit)
{
    const auto samples = speechWithPauses(95.5, {});
    const auto ranges = Plan::ranges(samples);
    expectContiguousFrameAlignedCover(ranges, samples.size());
    EXPECT_GE(ranges.size(), 4u);
}

} // namespace
} // namespace qm
