// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/LocalInferenceSerialLane.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace qm {
namespace {

// Waits until `count` callers queue on the lane.
void waitForWaiters(const LocalInferenceSerialLane& lane, int count)
{
    // The wait ends as soon as the count reaches or passes the target, and the exact check after
    // it reports an overshoot. A failed ASSERT returns from this helper alone, not from the test
    // that called it.
    ASSERT_TRUE(QM_PUMP_UNTIL(lane.waiterCount() >= count));
    ASSERT_EQ(lane.waiterCount(), count);
}

TEST(LocalInferenceSerialLaneTest, FreeLaneIsTakenAtOnceAndFreedWhenNobodyWaits)
{
    LocalInferenceSerialLane lane;
    EXPECT_TRUE(lane.isAvailable());
    lane.acquire();
    EXPECT_FALSE(lane.isAvailable());
    // The holder is not a waiter: the lane is taken here, yet the count stays 0.
    EXPECT_EQ(lane.waiterCount(), 0);
    lane.release();
    EXPECT_TRUE(lane.isAvailable());
}

TEST(LocalInferenceSerialLaneTest, WaitersGetTheLaneInArrivalOrderAndNewcomersQueueBehindThem)
{
    LocalInferenceSerialLane lane;
    lane.acquire();

    std::mutex orderLock;
    std::vector<int> order;
    // Declared after `orderLock` and `order`, which the threads use by reference: a jthread joins
    // when destroyed, so on an early exit the threads end before the things they use.
    std::vector<std::jthread> callers;
    for (int i = 0; i < 4; ++i) {
        callers.emplace_back([&, i] {
            lane.acquire();
            {
                std::lock_guard lock(orderLock);
                order.push_back(i);
            }
            lane.release();
        });
        // Starting threads in a loop fixes no arrival order. Waiting until caller i is parked
        // before starting the next one makes its place in the queue certain.
        waitForWaiters(lane, i + 1);
    }
    // One release sets off the whole chain: caller 0 gets the lane, and its own release passes it
    // to caller 1, and so on to caller 3.
    lane.release();
    // Handing over keeps the lane taken, so it never looks free in between.
    callers.clear();
    // Clearing the vector joined the threads, so `order` can be read without the lock.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(lane.isAvailable());
}

TEST(LocalInferenceSerialLaneTest, ACancelledCallerStillWaitsForItsTurn)
{
    LocalInferenceSerialLane lane;
    lane.acquire();
    bool acquired = false;
    std::jthread caller([&](std::stop_token) {
        lane.acquire();
        acquired = true;
        lane.release();
    });
    waitForWaiters(lane, 1);
    // A stop request only sets a flag on the thread's token. `acquire()` is given no token, so the
    // caller stays counted and must still be handed the lane.
    caller.request_stop();
    EXPECT_EQ(lane.waiterCount(), 1);
    EXPECT_FALSE(lane.isAvailable());
    lane.release();
    caller.join();
    // A plain bool is enough, because `join()` orders the thread's write before this read.
    EXPECT_TRUE(acquired);
    EXPECT_TRUE(lane.isAvailable());
}

TEST(LocalInferenceSerialLaneTest, EachReleaseResumesOnlyTheFirstParkedCaller)
{
    LocalInferenceSerialLane lane;
    std::vector<char> held;
    // On a free lane the step runs before `acquireThen` returns. None of these steps releases, so
    // 'A' keeps the lane and the next two calls park their steps.
    lane.acquireThen([&] { held.push_back('A'); });
    lane.acquireThen([&] { held.push_back('B'); });
    lane.acquireThen([&] { held.push_back('C'); });
    EXPECT_EQ(held, (std::vector<char>{'A'}));
    EXPECT_EQ(lane.waiterCount(), 2);

    // This runs B's step on the calling thread, so the result can be checked straight away. The
    // count drops from 2 to 1 and the lane stays taken, now for B.
    lane.release();
    EXPECT_EQ(held, (std::vector<char>{'A', 'B'}));
    EXPECT_EQ(lane.waiterCount(), 1);
    EXPECT_FALSE(lane.isAvailable());
    lane.release();
    EXPECT_EQ(held, (std::vector<char>{'A', 'B', 'C'}));
    EXPECT_FALSE(lane.isAvailable());
    lane.release();
    EXPECT_TRUE(lane.isAvailable());
    // A stray release on a free lane leaves it free.
    lane.release();
    EXPECT_TRUE(lane.isAvailable());
    EXPECT_EQ(lane.waiterCount(), 0);
}

TEST(LocalInferenceSerialLaneTest, ANewcomerQueuesBehindAWaiterThatWasHandedTheLaneButHasNotRun)
{
    LocalInferenceSerialLane lane;
    lane.acquire();
    std::mutex orderLock;
    std::vector<char> order;
    auto record = [&](char who) {
        std::lock_guard lock(orderLock);
        order.push_back(who);
    };
    // Holds the parked thread inside its turn until D has queued. Without it, B could finish
    // first, D would run at once, and the waiter count below would be 0.
    std::promise<void> finish;
    std::shared_future<void> mayFinish = finish.get_future().share();
    std::jthread parked([&] {
        lane.acquire();
        mayFinish.wait();
        record('B');
        lane.release();
    });
    waitForWaiters(lane, 1);
    lane.release();
    // Whether or not the parked thread has woken yet, the lane is already its own.
    EXPECT_FALSE(lane.isAvailable());
    lane.acquireThen([&] {
        record('D');
        lane.release();
    });
    // The one waiter is D. B left the count when the release handed it the lane, even if its
    // thread has not woken.
    EXPECT_EQ(lane.waiterCount(), 1);
    finish.set_value();
    // Joining this thread is enough to see D as well, since D's step runs within B's release.
    parked.join();
    EXPECT_EQ(order, (std::vector<char>{'B', 'D'}));
    EXPECT_TRUE(lane.isAvailable());
}

TEST(LocalInferenceSerialLaneTest, StepsThatReleaseAsTheyFinishPassTheLaneOnInArrivalOrder)
{
    LocalInferenceSerialLane lane;
    lane.acquire();
    std::vector<char> order;
    auto step = [&](char who) {
        // `who` is copied because the parameter is gone by the time the returned step runs;
        // `order` and `lane` outlive it and are taken by reference.
        return [&, who] {
            order.push_back(who);
            lane.release();
        };
    };
    lane.acquireThen([&] {
        order.push_back('B');
        // A newcomer while B holds queues behind C, which arrived earlier.
        lane.acquireThen(step('D'));
        lane.release();
    });
    lane.acquireThen(step('C'));
    EXPECT_TRUE(order.empty());
    // C was queued before this call and D is queued during B's step, so a single release runs B, C
    // and D in turn.
    lane.release();
    EXPECT_EQ(order, (std::vector<char>{'B', 'C', 'D'}));
    EXPECT_TRUE(lane.isAvailable());
}

TEST(LocalInferenceSerialLaneTest, ABarrierWaitsForTheHolderAndEveryEarlierWaiter)
{
    LocalInferenceSerialLane lane;
    // With no holder and no waiters, a barrier returns at once and does not keep the lane.
    lane.barrier();
    EXPECT_TRUE(lane.isAvailable());

    lane.acquire();
    bool bHolds = false;
    lane.acquireThen([&] { bHolds = true; });
    // Atomic because it is read below while the barrier thread may still be running. `bHolds`
    // needs no such care: B's step runs on this thread, inside `release()`.
    std::atomic<bool> passed = false;
    std::jthread barrier([&] {
        lane.barrier();
        passed = true;
    });
    waitForWaiters(lane, 2);
    lane.release();
    EXPECT_TRUE(bHolds);
    EXPECT_FALSE(passed);
    // A barrier counts as a waiter while it waits: B and the barrier made 2, and now the barrier
    // alone is left behind B.
    EXPECT_EQ(lane.waiterCount(), 1);
    lane.release();
    barrier.join();
    EXPECT_TRUE(passed);
    EXPECT_TRUE(lane.isAvailable());
}

} // namespace
} // namespace qm
