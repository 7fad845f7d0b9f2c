// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speechvoice/SpeechPlaybackFeed.h"

#include <gtest/gtest.h>

#include <numeric>

namespace qm {
namespace {

std::vector<float> ramp(int from, int count)
{
    std::vector<float> values(static_cast<std::size_t>(count));
    std::iota(values.begin(), values.end(), float(from));
    return values;
}

TEST(SpeechPlaybackFeedTest, HandsOnEverySampleInOrderInBuffersOfAtMostTheSize)
{
    SpeechPlaybackFeed feed(4);
    feed.append(ramp(0, 6), {});
    EXPECT_EQ(feed.takeBuffer(), ramp(0, 4));
    EXPECT_EQ(feed.takeBuffer(), ramp(4, 2));
    EXPECT_TRUE(feed.takeBuffer().empty());
    EXPECT_FALSE(feed.isExhausted()); // more may come
    // Enough appends to make the feed drop what it handed on.
    for (int start = 6; start < 60; start += 6)
        feed.append(ramp(start, 6), {});
    feed.finishInput();
    std::vector<float> rest;
    for (auto buffer = feed.takeBuffer(); !buffer.empty(); buffer = feed.takeBuffer())
        rest.insert(rest.end(), buffer.begin(), buffer.end());
    EXPECT_EQ(rest, ramp(6, 54));
    EXPECT_TRUE(feed.isExhausted());
    EXPECT_EQ(feed.handedSamples(), 60);
}

TEST(SpeechPlaybackFeedTest, AStopCutsAtTheFirstWordNotYetHandedOn)
{
    SpeechPlaybackFeed feed(4);
    feed.append(ramp(0, 20), {0, 3, 9, 15});
    feed.takeBuffer(); // 0..3 handed on: the word at 3 is under way
    feed.stopAtNextWord();
    ASSERT_TRUE(feed.hasCut());
    EXPECT_EQ(feed.takeBuffer(), ramp(4, 4));
    EXPECT_EQ(feed.takeBuffer(), ramp(8, 1)); // up to the word at 9
    EXPECT_TRUE(feed.takeBuffer().empty());
    EXPECT_TRUE(feed.isExhausted());
    EXPECT_EQ(feed.handedSamples(), 9);
}

TEST(SpeechPlaybackFeedTest, AStopBeforeTheNextWordIsMadeKeepsTheSoundFlowingUntilItArrives)
{
    SpeechPlaybackFeed feed(4);
    feed.append(ramp(0, 6), {0});
    feed.takeBuffer();
    feed.stopAtNextWord();
    EXPECT_FALSE(feed.hasCut());
    EXPECT_EQ(feed.takeBuffer(), ramp(4, 2));
    feed.append(ramp(6, 6), {7});
    ASSERT_TRUE(feed.hasCut());
    EXPECT_EQ(feed.takeBuffer(), ramp(6, 1));
    EXPECT_TRUE(feed.isExhausted());
}

TEST(SpeechPlaybackFeedTest, AStopWithNoWordLeftPlaysToTheEnd)
{
    SpeechPlaybackFeed feed(8);
    feed.append(ramp(0, 5), {0});
    feed.takeBuffer();
    feed.stopAtNextWord();
    feed.append(ramp(5, 3), {});
    feed.finishInput();
    EXPECT_EQ(feed.takeBuffer(), ramp(5, 3));
    EXPECT_TRUE(feed.isExhausted());
    EXPECT_TRUE(feed.isStoppingAtWord());
}

} // namespace
} // namespace qm
