// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of the speaker pipeline on hand-made inputs with known answers:
// the powerset table, window aggregation, clustering and turns.
#include "speech/diarization/PowersetClasses.h"
#include "speech/diarization/SpeakerClustering.h"
#include "speech/diarization/SpeakerPipeline.h"
#include "speech/diarization/SpeakerTurns.h"
#include "speech/diarization/SpeakerWindowAggregation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qm {
namespace {

using Activities = std::vector<std::uint8_t>;

// Scores of frames each naming one class (frames × 7).
std::vector<float> scoresOf(const std::vector<int>& classes)
{
    std::vector<float> scores;
    for (int c : classes) {
        for (int k = 0; k < PowersetClasses::classCount; ++k)
            scores.push_back(k == c ? 1.0f : -1.0f);
    }
    return scores;
}

// Local activities (frames × 3) from one text per local speaker, '1' active.
Activities local(const std::vector<std::string>& rows)
{
    const std::size_t frames = rows.front().size();
    Activities result(frames * 3, 0);
    for (std::size_t s = 0; s < rows.size(); ++s) {
        for (std::size_t f = 0; f < frames; ++f)
            result[f * 3 + s] = rows[s][f] == '1' ? 1 : 0;
    }
    return result;
}

std::string row(const std::vector<std::uint8_t>& frames)
{
    std::string text;
    for (std::uint8_t v : frames)
        text += v ? '1' : '0';
    return text;
}

TEST(PowersetClasses, EachClassNamesItsSpeakers)
{
    // Frame k names class k: nobody, 0, 1, 2, {0,1}, {0,2}, {1,2}.
    const Activities decoded = PowersetClasses::decode(scoresOf({0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(decoded, local({"0100110", "0010101", "0001011"}));
    EXPECT_EQ(PowersetClasses::activeSpeakers(7), (std::array<bool, 3>{false, false, false}));
}

TEST(PowersetClasses, TheHighestScoreWinsTheFirstOfEqualScoresAndNaNIsNobody)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> scores{
        -3, -1, -2, -9, -9, -0.5f, -9, // {0,2}
        0, 0, 0, 0, 0, 0, 0,           // a tie: nobody
        -5, 2, 2, -5, -5, -5, -5,      // a tie of {0} and {1}: {0}
        nan, nan, nan, nan, nan, nan, nan,
    };
    EXPECT_EQ(PowersetClasses::decode(scores), local({"1010", "0000", "1000"}));
}

TEST(SpeakerWindowAggregation, OverlappingWindowsAgreeOnCountsAndSpeakers)
{
    // Two windows of 6 frames overlapping by 3, the voices named by different
    // local speakers in each: global 0 speaks in frames 0-3, global 1 in 3-8.
    SpeakerWindowAggregation aggregation(9);
    const Activities first = local({"111100", "000111"});  // local 0 → global 0, local 1 → global 1
    const Activities second = local({"111111", "100000"}); // local 0 → global 1, local 1 → global 0
    aggregation.addWindow(0, first);
    aggregation.addWindow(3, second);
    aggregation.addSpeakerActivity(0, first, {0, 1, -1});
    aggregation.addSpeakerActivity(3, second, {1, 0, -1});

    const auto overlapping = aggregation.decide(false);
    ASSERT_EQ(overlapping.size(), 2u);
    // Frame 3 hears two speakers in both windows; frames 4-5 hear one on
    // average (1 + 1), so only the more active stays.
    EXPECT_EQ(row(overlapping[0]), "111100000");
    EXPECT_EQ(row(overlapping[1]), "000111111");

    const auto exclusive = aggregation.decide(true);
    EXPECT_EQ(row(exclusive[0]), "111100000");
    EXPECT_EQ(row(exclusive[1]), "000011111");
}

TEST(SpeakerWindowAggregation, CountsRoundTheAverageAndIgnoreUnmappedSpeakers)
{
    SpeakerWindowAggregation aggregation(4);
    // Three windows over the same 4 frames: frame 0 heard by one of three
    // (count 0), frame 1 by two of three (count 1), frames 2-3 by all.
    const Activities a = local({"1111"});
    const Activities b = local({"0111"});
    const Activities c = local({"0011", "0001"});
    for (const Activities* window : {&a, &b, &c})
        aggregation.addWindow(0, *window);
    aggregation.addSpeakerActivity(0, a, {0, -1, -1});
    aggregation.addSpeakerActivity(0, b, {0, -1, -1});
    aggregation.addSpeakerActivity(0, c, {0, -1, -1}); // its second voice had no voiceprint
    const auto chosen = aggregation.decide(false);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(row(chosen[0]), "0111");
    // Frames outside the grid are left out.
    aggregation.addWindow(3, local({"11"}));
    EXPECT_EQ(aggregation.frames(), 4);
}

TEST(SpeakerTurns, RunsBecomeSortedSegmentsWithShortPausesBridged)
{
    // 0.1 s frames: speaker 1 talks first, so it becomes speaker 0.
    const std::vector<std::vector<std::uint8_t>> active{
        {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1},
        {1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0},
    };
    // Frames whose centres lie `shift` past their step's start (wider than their step) move their turns by it.
    for (const double shift : {0.0, 0.02}) {
        const auto bridged = speakerTurns(active, 0.1, shift, 0.15, 1.15);
        ASSERT_EQ(bridged.size(), 3u);
        EXPECT_EQ(bridged[0].speakers, std::vector<int>{0});
        EXPECT_NEAR(bridged[0].start, 0.0 + shift, 1e-6);
        EXPECT_NEAR(bridged[0].end, 0.5 + shift, 1e-6); // one frame of pause bridged
        EXPECT_EQ(bridged[1].speakers, std::vector<int>{1});
        EXPECT_NEAR(bridged[1].start, 0.5 + shift, 1e-6);
        EXPECT_NEAR(bridged[1].end, 0.7 + shift, 1e-6);
        EXPECT_EQ(bridged[2].speakers, std::vector<int>{1});
        EXPECT_NEAR(bridged[2].start, 1.0 + shift, 1e-6);
        EXPECT_NEAR(bridged[2].end, 1.15, 1e-6); // cut at the end of the audio
    }

    EXPECT_EQ(speakerTurns(active, 0.1, 0, 0.05, 1.2).size(), 4u); // nothing bridged
    EXPECT_TRUE(speakerTurns({}, 0.1, 0, 0.1, 1.0).empty());
}

std::vector<float> around(std::vector<float> centre, float jitter)
{
    centre[0] += jitter;
    return centre;
}

TEST(SpeakerClustering, TwoVoicesMakeTwoClustersUnlessACountIsGiven)
{
    const std::vector<float> a{1, 0, 0};
    const std::vector<float> b{0, 1, 0};
    const std::vector<std::vector<float>> voiceprints{around(a, 0.05f), around(b, 0.1f), around(a, -0.05f),
                                                      around(b, 0.0f), around(a, 0.1f)};
    EXPECT_EQ(SpeakerClustering::cluster(voiceprints, 0.6, std::nullopt), (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(SpeakerClustering::cluster(voiceprints, 0.6, 1), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(SpeakerClustering::cluster(voiceprints, 0.6, 2), (std::vector<int>{0, 1, 0, 1, 0}));
    // A threshold below every distance keeps each voiceprint alone; a count
    // above the number of voiceprints cannot be reached.
    EXPECT_EQ(SpeakerClustering::cluster(voiceprints, -1.0, std::nullopt), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(SpeakerClustering::cluster(voiceprints, 0.6, 9), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(SpeakerClustering::cluster({}, 0.6, std::nullopt).empty());
    EXPECT_EQ(SpeakerClustering::cluster({a}, 0.6, 2), std::vector<int>{0});
}

TEST(SpeakerClustering, AverageLinkageDecidesWhereSingleLinkageWouldChain)
{
    // Points on a circle in a chain at 0, 0.9, 1.85 and 2.75 rad: neighbours
    // are close (cosine distances 0.378, 0.418, 0.378), so single linkage
    // would join all four below 0.5. Average linkage joins the pairs {0,1}
    // and {2,3} and finds them 1.22 apart on average.
    std::vector<std::vector<float>> chain;
    for (int i = 0; i < 4; ++i)
        chain.push_back({float(std::cos(0.9 * i + (i >= 2 ? 0.05 : 0.0))), float(std::sin(0.9 * i + (i >= 2 ? 0.05 : 0.0)))});
    EXPECT_EQ(SpeakerClustering::cluster(chain, 0.5, std::nullopt), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(SpeakerClustering::cluster(chain, 1.2, std::nullopt), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(SpeakerClustering::cluster(chain, 1.25, std::nullopt), (std::vector<int>{0, 0, 0, 0}));
}

TEST(SpeakerClustering, BeyondTheCapASampleBuildsTheClustersAndEveryoneJoinsTheNearest)
{
    // 1001 voiceprints of two voices taking turns; a cap of 10 clusters ten
    // of them and assigns the rest, so the distance matrix stays 10 × 10.
    std::vector<std::vector<float>> voiceprints;
    std::vector<int> expected;
    for (int i = 0; i < 1001; ++i) {
        const float jitter = 0.01f * float(i % 7);
        voiceprints.push_back(i % 2 == 0 ? std::vector<float>{1, jitter, 0} : std::vector<float>{jitter, 1, 0.2f});
        expected.push_back(i % 2);
    }
    // One close to the first voice but never sampled joins it.
    voiceprints[3] = {0.9f, 0.3f, 0};
    expected[3] = 0;
    EXPECT_EQ(SpeakerClustering::cluster(voiceprints, 0.6, std::nullopt, 10), expected);
    EXPECT_EQ(SpeakerClustering::cluster(voiceprints, 0.6, 1, 10), std::vector<int>(1001, 0));
    // Under the cap nothing changes.
    EXPECT_EQ(SpeakerClustering::cluster(voiceprints, 0.6, std::nullopt, 2000), expected);
}

TEST(SpeakerClustering, SilenceAndBrokenVoiceprintsAreNotUsable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(SpeakerClustering::isUsable({0.0f, 0.5f}));
    EXPECT_FALSE(SpeakerClustering::isUsable({0.0f, 0.0f}));
    EXPECT_FALSE(SpeakerClustering::isUsable({1e-9f, 0.0f}));
    EXPECT_FALSE(SpeakerClustering::isUsable({nan, 1.0f}));
    EXPECT_FALSE(SpeakerClustering::isUsable({1.0f, inf}));
    EXPECT_FALSE(SpeakerClustering::isUsable({}));
}

TEST(SpeakerPipeline, WindowsStepUntilOneReachesTheEnd)
{
    SpeakerPipelineOptions options; // 10 s every 2.5 s
    EXPECT_TRUE(SpeakerPipeline::windowStarts(0, options).empty());
    EXPECT_EQ(SpeakerPipeline::windowStarts(16000, options), std::vector<std::int64_t>{0});
    EXPECT_EQ(SpeakerPipeline::windowStarts(160000, options), std::vector<std::int64_t>{0});
    EXPECT_EQ(SpeakerPipeline::windowStarts(160001, options), (std::vector<std::int64_t>{0, 40000}));
    EXPECT_EQ(SpeakerPipeline::windowStarts(12 * 16000, options), (std::vector<std::int64_t>{0, 40000}));
    EXPECT_EQ(SpeakerPipeline::windowStarts(12 * 16000 + 40000, options), (std::vector<std::int64_t>{0, 40000, 80000}));
}

} // namespace
} // namespace qm
