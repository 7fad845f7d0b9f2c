// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/LocalInferenceSerialLane.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace qm {
namespace {

// Waits (without sleeping a fixed time) until `count` callers queue on the lane.
void waitForWaiters(const LocalInferenceSerialLane& lane, int count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (lane.waiterCount() < count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(lane.waiterCount(), count);
}

TEST(LocalInferenceSerialLaneTest, FreeLaneIsTakenAtOnceAndFreedWhenNobodyWaits)
{
    LocalInferenceSerialLane lane;
    EXPECT_TRUE(lane.isAvailable());
    lane.acquire();
    EXPECT_FALSE(lane.isAvailable());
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
        waitForWaiters(lane, i + 1);
    }
    lane.release();
    // Handing over keeps the lane taken, so it never looks free in between.
    callers.clear();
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
    caller.request_stop();
    EXPECT_EQ(lane.waiterCount(), 1);
    EXPECT_FALSE(lane.isAvailable());
    lane.release();
    caller.join();
    EXPECT_TRUE(acquired);
    EXPECT_TRUE(lane.isAvailable());
}

} // namespace
} // namespace qm
