// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxLanguageFit.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// A word of `frames` frames scoring `perFrame` nats in each.
PocketsphinxWord word(const char* entry, int startFrame, int frames, double perFrame)
{
    return {QString::fromLatin1(entry), startFrame, startFrame + frames - 1, perFrame * frames};
}

// The mean is over the spoken words' frames alone: a long, badly scoring
// pause or noise filler changes nothing, and a pronunciation variant counts
// as its word.
TEST(PocketsphinxLanguageFitTest, TheMeanCountsTheSpokenWordsFramesOnly)
{
    const std::vector<PocketsphinxWord> words{
        word("<s>", 0, 50, -9.0),          word("the", 50, 100, -2.0), word("<sil>", 150, 400, -12.0),
        word("and(2)", 550, 100, -4.0),    word("[NOISE]", 650, 80, -11.0), word("++garbage++", 730, 20, -10.0),
        word("</s>", 750, 10, -9.0),
    };
    const std::optional<double> mean = PocketsphinxLanguageFit::meanWordScore(words);
    ASSERT_TRUE(mean.has_value());
    EXPECT_DOUBLE_EQ(*mean, -3.0);
    EXPECT_TRUE(PocketsphinxLanguageFit::understood(words));
}

TEST(PocketsphinxLanguageFitTest, OnlyAJudgedMeanBelowTheLeastScoreIsNotUnderstood)
{
    const double least = PocketsphinxLanguageFit::leastUnderstoodScore;
    const int judged = PocketsphinxLanguageFit::leastJudgedFrames;
    struct Case {
        const char* name;
        int frames;
        double perFrame;
        bool understood;
    };
    const Case cases[] = {
        {"English-like score", judged * 3, -2.5, true},
        {"exactly the least score", judged, least, true},
        {"just below it", judged, least - 0.01, false},
        {"foreign-like score", judged * 5, -5.5, false},
        {"too few frames to judge", judged - 1, -9.0, true},
    };
    for (const Case& c : cases) {
        const std::vector<PocketsphinxWord> words{word("hello", 0, c.frames, c.perFrame)};
        EXPECT_EQ(PocketsphinxLanguageFit::understood(words), c.understood) << c.name;
    }
    EXPECT_EQ(PocketsphinxLanguageFit::meanWordScore({word("hello", 0, judged - 1, -2.0)}), std::nullopt);
    EXPECT_TRUE(PocketsphinxLanguageFit::understood({}));
}

// A clean recording is plain English from the least plain score up and
// marked as doubtful down to the least understood score, where Russian of a
// voice made of recorded speech scores like English through a telephone
// band; lower it is refused. Below the least judged spread the mean cannot
// tell English from another language: the words are kept as doubtful unless
// the mean is lower than any noisy English. Too few words are never judged.
TEST(PocketsphinxLanguageFitTest, EachVerdictHoldsToItsEdges)
{
    using Fit = PocketsphinxLanguageFit;
    using Verdict = Fit::Verdict;
    const int judged = Fit::leastJudgedFrames;
    const int clean = Fit::leastJudgedSpread;
    const int noisy = clean - 1;
    struct Case {
        const char* name;
        int frames;
        double perFrame;
        int spread;
        Verdict verdict;
    };
    const Case cases[] = {
        {"clean English", judged * 3, -2.6, 40, Verdict::understood},
        {"clean, at the least plain score", judged, Fit::leastPlainScore, clean, Verdict::understood},
        {"clean, just below it", judged, Fit::leastPlainScore - 0.01, clean, Verdict::doubtful},
        {"clean, at the least understood score", judged, Fit::leastUnderstoodScore, 45, Verdict::doubtful},
        {"clean, just below the least understood score", judged, Fit::leastUnderstoodScore - 0.01, clean,
         Verdict::notUnderstood},
        {"clean foreign", judged * 3, -5.4, 30, Verdict::notUnderstood},
        {"noisy, English-like score", judged * 3, -3.4, noisy, Verdict::doubtful},
        {"noisy, a score above any clean English", judged * 3, -1.0, 8, Verdict::doubtful},
        {"noisy at the least noisy score", judged, Fit::leastNoisyScore, noisy, Verdict::doubtful},
        {"noisy, below it", judged, Fit::leastNoisyScore - 0.01, noisy, Verdict::notUnderstood},
        {"nothing heard", judged, -9.0, 0, Verdict::notUnderstood},
        {"noisy, too few frames to judge", judged - 1, -9.0, 5, Verdict::understood},
        {"clean, too few frames to judge", judged - 1, -9.0, 40, Verdict::understood},
    };
    for (const Case& c : cases) {
        const std::vector<PocketsphinxWord> words{word("hello", 0, c.frames, c.perFrame)};
        EXPECT_EQ(Fit::judge(words, c.spread), c.verdict) << c.name;
        EXPECT_EQ(Fit::judge({Fit::meanWordScore(words), c.spread}), c.verdict) << c.name;
    }
    EXPECT_EQ(Fit::judge({std::nullopt, 40}), Verdict::understood);
    // The bands are ordered, so each verdict has a range of its own.
    static_assert(Fit::leastNoisyScore < Fit::leastUnderstoodScore && Fit::leastUnderstoodScore < Fit::leastPlainScore);
}

} // namespace
} // namespace qm
