// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/HeldChildProcess.h"

#include "support/platform/BackgroundSleeper.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace qm {
namespace {

using namespace std::chrono_literals;

// No stop reached the child, and it still runs.
bool untouched(const test::BackgroundSleeper& child)
{
    return !child.stopRequested() && !child.endsWithin(0ms);
}

TEST(HeldChildProcess, TerminateWithNothingHeldDoesNothing)
{
    HeldChildProcess held;
    held.terminate();
    EXPECT_FALSE(held.holdsChild());
    held.hold(nullptr);
    EXPECT_FALSE(held.holdsChild());
}

TEST(HeldChildProcess, TerminateStopsTheHeldChildOnceAndForgetsIt)
{
    test::BackgroundSleeper first;
    HeldChildProcess held;
    held.hold(first.handle());
    ASSERT_TRUE(held.holdsChild());

    held.terminate();
    EXPECT_FALSE(held.holdsChild());
    ASSERT_TRUE(first.endsWithin(5s));
    EXPECT_EQ(first.endingSignal(), SIGTERM);

    // A second call finds nothing held: a child started since is left alone.
    test::BackgroundSleeper second;
    held.terminate();
    EXPECT_TRUE(untouched(second));
}

TEST(HeldChildProcess, AClearedChildIsNeverStopped)
{
    test::BackgroundSleeper child;
    HeldChildProcess held;
    held.hold(child.handle());
    held.clear();
    held.terminate();
    EXPECT_TRUE(untouched(child));
}

TEST(HeldChildProcess, AStopRacingWithHoldAndClearIsSafe)
{
    test::BackgroundSleeper child;
    HeldChildProcess held;
    {
        std::jthread starter([&] {
            for (int i = 0; i < 2000; ++i) {
                held.hold(child.handle());
                held.clear();
            }
        });
        std::jthread canceller([&] {
            for (int i = 0; i < 2000; ++i)
                held.terminate();
        });
    }
    // Either the child was stopped while held, or it was never touched.
    if (child.stopRequested()) {
        ASSERT_TRUE(child.endsWithin(5s));
        EXPECT_EQ(child.endingSignal(), SIGTERM);
    } else {
        EXPECT_TRUE(untouched(child));
    }
    EXPECT_FALSE(held.holdsChild());
}

} // namespace
} // namespace qm
