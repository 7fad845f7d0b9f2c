// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ThreadPinning.h"
#include "support/ThreadProcessors.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>
#include <vector>

namespace qm {
namespace {

// Checks which processors a pool's threads are given, and that a thread whose affinity was
// narrowed gets its earlier mask back. The choice depends only on the allowed set and the thread
// count, so a table covers it. The restore acts on real kernel state, so it runs on a thread of
// its own.
TEST(ThreadPinningTest, PinsOneThreadToEachProcessorOnlyWhereThePoolHasOneForEvery)
{
    struct Case {
        const char* name;
        QSet<int> allowed;
        int threads;
        std::vector<int> expected;
    };
    // An empty result means no pinning. Processors are listed only when their count equals the
    // thread count and is above one, in ascending order whatever the order of the set.
    const std::vector<Case> cases = {
        {"a thread for each of four: one each, lowest first", {3, 1, 2, 0}, 4, {0, 1, 2, 3}},
        {"an affinity mask that is not from zero", {9, 7, 10, 8}, 4, {7, 8, 9, 10}},
        {"fewer threads than processors: left to the kernel", {0, 1, 2, 3}, 2, {}},
        {"one per physical core of eight hyper-threads: left to the kernel", {0, 1, 2, 3, 4, 5, 6, 7}, 4, {}},
        {"more threads than processors", {0, 1}, 3, {}},
        {"one thread is the caller's alone", {5}, 1, {}},
        {"an unreadable mask", {}, 4, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThreadPinning::oneEach(c.allowed, c.threads), c.expected) << c.name;
}

// ggml pins the thread that computes with a pool and leaves it pinned; the
// keeper gives the thread its processors back, on its own thread only.
TEST(ThreadPinningTest, TheCallingThreadGetsBackTheProcessorsItHad)
{
    using test::processorsOfThisThread;
    const cpu_set_t before = processorsOfThisThread();
    // On a single processor the narrowed mask would equal the earlier one, and a missing restore
    // would go unnoticed.
    if (CPU_COUNT(&before) < 2)
        GTEST_SKIP() << "needs two processors";
    // Processor 0 may be outside the mask, so the lowest allowed one is looked up. The count check
    // above guarantees that the loop ends.
    int first = 0;
    while (!CPU_ISSET(first, &before))
        ++first;
    cpu_set_t during{};
    cpu_set_t after{};
    std::thread([&] {
        {
            // Must be made before the mask is narrowed; it is destroyed at the inner brace, before
            // the mask is read again.
            const ThreadPinning keep;
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(first, &one);
            ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
            during = processorsOfThisThread();
        }
        after = processorsOfThisThread();
    }).join();
    EXPECT_EQ(CPU_COUNT(&during), 1);
    EXPECT_TRUE(CPU_EQUAL(&after, &before));
    const cpu_set_t mine = processorsOfThisThread();
    EXPECT_TRUE(CPU_EQUAL(&mine, &before)) << "another thread's keeper changed this one";
}

} // namespace
} // namespace qm
