// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/SerialWorkQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace qm {
namespace {

// What the work items of one test did, in the order they did it.
class Journal {
public:
    std::function<void()> entry(int value)
    {
        return [this, value] { add(value); };
    }
    void add(int value)
    {
        std::lock_guard lock(m_mutex);
        m_values.push_back(value);
    }
    std::vector<int> values() const
    {
        std::lock_guard lock(m_mutex);
        return m_values;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_values;
};

// A real wait for an event on another thread, bounded so a fault fails the
// test instead of hanging it.
bool arrives(std::future<void>& event)
{
    return event.wait_for(10s) == std::future_status::ready;
}

TEST(SerialWorkQueue, RunsWorkOneItemAtATimeInPostingOrder)
{
    Journal journal;
    SerialWorkQueue queue;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    // Held until everything is posted, so item 0 posts behind a full queue.
    std::promise<void> gate;
    queue.post([opened = gate.get_future().share()] { opened.wait(); });
    for (int i = 0; i < 50; ++i) {
        queue.post([&, i] {
            overlapped = overlapped || running.fetch_add(1) != 0;
            journal.add(i);
            // Work posted from inside an item runs after everything already queued.
            if (i == 0)
                queue.post(journal.entry(100));
            running.fetch_sub(1);
        });
    }
    gate.set_value();
    queue.sync();
    queue.sync(); // item 0 had posted its follower before this one was queued

    std::vector<int> expected;
    for (int i = 0; i < 50; ++i)
        expected.push_back(i);
    expected.push_back(100);
    EXPECT_EQ(journal.values(), expected);
    EXPECT_FALSE(overlapped);
}

TEST(SerialWorkQueue, SyncWaitsForWorkPostedBeforeItFromEveryThread)
{
    Journal journal;
    SerialWorkQueue queue;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i)
                queue.post(journal.entry(t * 100 + i));
        });
    }
    for (auto& poster : posters)
        poster.join();
    queue.sync();

    const std::vector<int> values = journal.values();
    ASSERT_EQ(values.size(), 100u);
    // Each poster's items keep their own order.
    for (int t = 0; t < 4; ++t) {
        int last = -1;
        for (int value : values) {
            if (value / 100 == t) {
                EXPECT_GT(value, last);
                last = value;
            }
        }
    }
}

TEST(SerialWorkQueue, DelayedWorkRunsWhenTheClockReachesItsTimeInTimeOrder)
{
    ManualClock clock;
    Journal journal;
    SerialWorkQueue queue(clock);
    EXPECT_EQ(&queue.clock(), &clock);
    const auto start = clock.now();
    queue.postAt(start + 20s, journal.entry(20));
    queue.postAt(start + 10s, journal.entry(10));
    queue.post(journal.entry(0));
    queue.sync();
    EXPECT_EQ(journal.values(), std::vector<int>{0}) << "nothing runs before its time";

    clock.advance(10s);
    queue.sync();
    EXPECT_EQ(journal.values(), (std::vector<int>{0, 10}));

    // Due work runs before immediate work posted after it fell due.
    clock.advance(10s);
    queue.post(journal.entry(1));
    queue.sync();
    EXPECT_EQ(journal.values(), (std::vector<int>{0, 10, 20, 1}));
}

TEST(SerialWorkQueue, ASleepingQueueWakesWhenTheClockMovesWithNothingElsePosted)
{
    ManualClock clock;
    SerialWorkQueue queue(clock);
    std::promise<void> ran;
    std::future<void> event = ran.get_future();
    queue.postAt(clock.now() + 1h, [&] { ran.set_value(); });
    ASSERT_TRUE(clock.waitForSleepers(1));

    clock.advance(59min);
    EXPECT_EQ(event.wait_for(0s), std::future_status::timeout);
    clock.advance(1min);
    EXPECT_TRUE(arrives(event));
}

TEST(SerialWorkQueue, CancelledWorkNeverRuns)
{
    ManualClock clock;
    Journal journal;
    SerialWorkQueue queue(clock);
    const auto start = clock.now();
    const auto early = queue.postAt(start + 5s, journal.entry(5));
    queue.postAt(start + 10s, journal.entry(10));
    const auto late = queue.postAt(start + 15s, journal.entry(15));
    early->cancel();
    EXPECT_TRUE(early->isCancelled());
    EXPECT_FALSE(late->isCancelled());

    clock.advance(10s);
    queue.sync();

    // Cancelled once its time is due, while the queue is still busy with an
    // item ahead of it.
    std::promise<void> started;
    std::future<void> busy = started.get_future();
    std::promise<void> gate;
    queue.post([&started, opened = gate.get_future().share()] {
        started.set_value();
        opened.wait();
    });
    ASSERT_TRUE(arrives(busy));
    clock.advance(5s);
    late->cancel();
    gate.set_value();
    queue.sync();
    EXPECT_EQ(journal.values(), std::vector<int>{10});
}

TEST(SerialWorkQueue, DestructionEndsASleepAndDropsWorkNotYetRun)
{
    ManualClock clock;
    std::atomic<bool> ran{false};
    {
        SerialWorkQueue queue(clock);
        queue.postAt(clock.now() + 1h, [&] { ran = true; });
        ASSERT_TRUE(clock.waitForSleepers(1));
    } // must return although the queue sleeps until a time the clock never reaches
    clock.advance(2h);
    EXPECT_FALSE(ran);
    EXPECT_EQ(clock.sleepers(), 0);
}

TEST(SerialWorkQueue, TheLastOwnerMayLetGoInsideAWorkItem)
{
    auto queue = std::make_shared<SerialWorkQueue>();
    const std::weak_ptr<SerialWorkQueue> watcher = queue;
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::promise<void> released;
    std::future<void> event = released.get_future();
    std::atomic<bool> laterRan{false};

    queue->post([opened, owner = queue, &released]() mutable {
        opened.wait();
        owner.reset(); // destroys the queue on its own thread
        released.set_value();
    });
    queue->post([&] { laterRan = true; });
    queue.reset();
    gate.set_value();

    ASSERT_TRUE(arrives(event));
    EXPECT_TRUE(watcher.expired());
    EXPECT_FALSE(laterRan) << "work queued behind the item is dropped with the queue";
}

} // namespace
} // namespace qm
