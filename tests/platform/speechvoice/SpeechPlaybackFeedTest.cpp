// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speechvoice/SpeechPlaybackFeed.h"

#include <gtest/gtest.h>

#include <numeric>

namespace qm {
namespace {

// Samples as the synthesizer makes them: from, from + 1, …
std::vector<std::int16_t> pcm(int from, int count)
{
    std::vector<std::int16_t> values(static_cast<std::size_t>(count));
    std::iota(values.begin(), values.end(), std::int16_t(from));
    return values;
}

// The same samples as the output receives them.
std::vector<float> heard(int from, int count)
{
    std::vector<float> values;
    for (const std::int16_t sample : pcm(from, count))
        values.push_back(float(sample) / 32768.0f);
    return values;
}

TEST(SpeechPlaybackFeedTest, HandsOnEverySampleInOrderInBuffersOfAtMostTheSize)
{
    SpeechPlaybackFeed feed(4);
    feed.append(pcm(0, 6), {});
    EXPECT_EQ(feed.takeBuffer(), heard(0, 4));
    EXPECT_EQ(feed.takeBuffer(), heard(4, 2));
    EXPECT_TRUE(feed.takeBuffer().empty());
    EXPECT_FALSE(feed.isExhausted()); // more may come
    // Enough appends to make the feed drop what it handed on.
    for (int start = 6; start < 60; start += 6)
        feed.append(pcm(start, 6), {});
    feed.finishInput();
    std::vector<float> rest;
    for (auto buffer = feed.takeBuffer(); !buffer.empty(); buffer = feed.takeBuffer())
        rest.insert(rest.end(), buffer.begin(), buffer.end());
    EXPECT_EQ(rest, heard(6, 54));
    EXPECT_TRUE(feed.isExhausted());
    EXPECT_EQ(feed.handedSamples(), 60);
}

TEST(SpeechPlaybackFeedTest, SixteenBitSamplesReachTheOutputAsFloatsOnTheFullScale)
{
    SpeechPlaybackFeed feed(8);
    feed.append({-32768, -16384, 0, 16384, 32767}, {});
    EXPECT_EQ(feed.takeBuffer(), (std::vector<float>{-1.0f, -0.5f, 0.0f, 0.5f, 32767.0f / 32768.0f}));
}

TEST(SpeechPlaybackFeedTest, AStopCutsAtTheFirstWordNotYetHandedOn)
{
    SpeechPlaybackFeed feed(4);
    feed.append(pcm(0, 20), {0, 3, 9, 15});
    feed.takeBuffer(); // 0..3 handed on: the word at 3 is under way
    feed.stopAtNextWord();
    ASSERT_TRUE(feed.hasCut());
    EXPECT_EQ(feed.takeBuffer(), heard(4, 4));
    EXPECT_EQ(feed.takeBuffer(), heard(8, 1)); // up to the word at 9
    EXPECT_TRUE(feed.takeBuffer().empty());
    EXPECT_TRUE(feed.isExhausted());
    EXPECT_EQ(feed.handedSamples(), 9);
}

TEST(SpeechPlaybackFeedTest, AStopBeforeTheNextWordIsMadeKeepsTheSoundFlowingUntilItArrives)
{
    SpeechPlaybackFeed feed(4);
    feed.append(pcm(0, 6), {0});
    feed.takeBuffer();
    feed.stopAtNextWord();
    EXPECT_FALSE(feed.hasCut());
    EXPECT_EQ(feed.takeBuffer(), heard(4, 2));
    feed.append(pcm(6, 6), {7});
    ASSERT_TRUE(feed.hasCut());
    EXPECT_EQ(feed.takeBuffer(), heard(6, 1));
    EXPECT_TRUE(feed.isExhausted());
}

TEST(SpeechPlaybackFeedTest, AStopWithNoWordLeftPlaysToTheEnd)
{
    SpeechPlaybackFeed feed(8);
    feed.append(pcm(0, 5), {0});
    feed.takeBuffer();
    feed.stopAtNextWord();
    feed.append(pcm(5, 3), {});
    feed.finishInput();
    EXPECT_EQ(feed.takeBuffer(), heard(5, 3));
    EXPECT_TRUE(feed.isExhausted());
    EXPECT_TRUE(feed.isStoppingAtWord());
}

} // namespace
} // namespace qm
