// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/nemotron/NewestSampleQueue.h"
#include "speech/nemotron/SessionRegistry.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace qm {
namespace {

using Token = NemotronSessionToken;

// Checks a registry that keeps one active session under its token, and a bounded queue that passes
// sample arrays to a consumer. Activating or removing hands back the entry that was taken out, or
// none if there was none. The queue's take() yields arrays in the order they were put, and ends
// with none once the queue is finished and drained or a stop is requested.
TEST(SessionRegistryTest, ActivatingSupersedesTheActiveEntryAndKeepsOnlyTheNewOne)
{
    SessionRegistry<QString> registry;
    const Token first = Token::make();
    const Token second = Token::make();

    EXPECT_FALSE(registry.activate(u"first"_qs, first).has_value());
    EXPECT_TRUE(registry.isActive(first));

    EXPECT_EQ(registry.activate(u"second"_qs, second), u"first"_qs);
    EXPECT_EQ(registry.count(), 1);
    EXPECT_FALSE(registry.isActive(first));
    EXPECT_TRUE(registry.isActive(second));
    EXPECT_FALSE(registry.remove(first).has_value()); // superseded: already gone
}

TEST(SessionRegistryTest, RemovingAnUnknownTokenChangesNothingAndRemovingTheActiveOneClearsIt)
{
    SessionRegistry<QString> registry;
    const Token active = Token::make();
    registry.activate(u"live"_qs, active);

    // A freshly made token matches no entry, so the active one has to survive this call.
    EXPECT_FALSE(registry.remove(Token::make()).has_value());
    EXPECT_TRUE(registry.isActive(active));
    EXPECT_EQ(registry.count(), 1);

    EXPECT_EQ(registry.remove(active), u"live"_qs);
    EXPECT_FALSE(registry.activeToken().has_value());
    EXPECT_FALSE(registry.isActive(active));
    EXPECT_EQ(registry.count(), 0);
}

TEST(NewestSampleQueueTest, AFullQueueDropsItsOldestWaitingArray)
{
    NewestSampleQueue queue;
    // Each array's length marks its place in the order. Nine are put and eight can wait, so the
    // ninth put drops the array of length 1.
    for (int length = 1; length <= 9; ++length)
        queue.put(std::vector<float>(std::size_t(length), 0.5f));
    EXPECT_EQ(queue.waitingCount(), 8u);
    // Without this the loop below would wait for more after the eighth array instead of ending.
    queue.finish();
    std::vector<std::size_t> lengths;
    while (auto samples = queue.take())
        lengths.push_back(samples->size());
    EXPECT_EQ(lengths, (std::vector<std::size_t>{2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(NewestSampleQueueTest, AFinishedQueueHandsOverWhatWaitsThenEndsAndIgnoresLaterPuts)
{
    NewestSampleQueue queue;
    // The consumer may start before, between or after the puts; the expected result is the same
    // each time.
    auto consumer = std::async(std::launch::async, [&] {
        std::vector<std::size_t> lengths;
        while (auto samples = queue.take())
            lengths.push_back(samples->size());
        return lengths;
    });
    queue.put(std::vector<float>(3));
    queue.put(std::vector<float>(4));
    queue.finish();
    // Put after finish and so ignored: no 5 appears in the consumer's list.
    queue.put(std::vector<float>(5));
    EXPECT_EQ(consumer.get(), (std::vector<std::size_t>{3, 4}));
}

TEST(NewestSampleQueueTest, AStoppedTakeEndsWithoutAnArray)
{
    NewestSampleQueue queue;
    std::stop_source stop;
    // Nothing is put and the queue is never finished, so only the stop can end this take, whether
    // it is requested before or during the wait.
    auto consumer = std::async(std::launch::async, [&] { return queue.take(stop.get_token()); });
    stop.request_stop();
    EXPECT_FALSE(consumer.get().has_value());
}

} // namespace
} // namespace qm
