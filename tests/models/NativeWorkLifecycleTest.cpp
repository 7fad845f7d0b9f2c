// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/NativeWorkLifecycle.h"

#include "base/CancellationError.h"
#include "support/EventLoop.h"
#include "support/StopWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace qm {
namespace {

using namespace std::chrono_literals;

// Serves the main thread until the future finishes, then runs what it handed back.
template <typename T>
::testing::AssertionResult settles(const QFuture<T>& future)
{
    ::testing::AssertionResult finished = QM_PUMP_UNTIL(future.isFinished());
    test::drainMainThread();
    return finished;
}

template <typename T>
bool failsWithCancellation(QFuture<T> future)
{
    try {
        future.waitForFinished();
        return false;
    } catch (const CancellationError&) {
        return true;
    }
}

struct WorkFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Works that end only once they have been stopped.
void runUntilStopped(std::stop_token token)
{
    test::waitForStop(std::move(token));
    throw CancellationError();
}

TEST(NativeWorkLifecycleTest, RunYieldsTheValueOrTheErrorAndForgetsTheWorkOnceEnded)
{
    NativeWorkLifecycle lifecycle;
    EXPECT_FALSE(lifecycle.hasAdmittedWork());

    auto text = lifecycle.run<QString>([](std::stop_token) { return u"generated"_qs; });
    ASSERT_TRUE(settles(text));
    EXPECT_EQ(text.result(), u"generated"_qs);

    auto failing = lifecycle.run<void>([](std::stop_token) { throw WorkFailure("model file is damaged"); });
    ASSERT_TRUE(settles(failing));
    EXPECT_THROW(failing.waitForFinished(), WorkFailure);

    EXPECT_EQ(lifecycle.pendingCount(), 0);
    // Sticky: the engine synchronises the GPU at termination when work ever ran.
    EXPECT_TRUE(lifecycle.hasAdmittedWork());
}

TEST(NativeWorkLifecycleTest, WorkIsRefusedWithoutRunningWhenSealedOrItsCallerIsStopped)
{
    std::atomic<int> ran = 0;
    auto work = [&ran](std::stop_token) { ++ran; };

    NativeWorkLifecycle sealed;
    auto drained = sealed.sealAndDrain();
    EXPECT_TRUE(drained.isFinished()); // nothing pending: at once
    EXPECT_TRUE(sealed.isSealed());
    EXPECT_TRUE(failsWithCancellation(sealed.run<void>(work)));
    EXPECT_FALSE(sealed.hasAdmittedWork());

    NativeWorkLifecycle open;
    std::stop_source caller;
    caller.request_stop();
    EXPECT_TRUE(failsWithCancellation(open.run<void>(work, caller.get_token())));
    EXPECT_FALSE(open.hasAdmittedWork());

    test::drainMainThread();
    EXPECT_EQ(ran, 0);
}

TEST(NativeWorkLifecycleTest, StoppingTheCallerStopsItsWork)
{
    NativeWorkLifecycle lifecycle;
    std::stop_source caller;
    auto running = lifecycle.run<void>(runUntilStopped, caller.get_token());
    EXPECT_EQ(lifecycle.pendingCount(), 1);

    caller.request_stop();

    ASSERT_TRUE(settles(running));
    EXPECT_TRUE(failsWithCancellation(running));
    EXPECT_EQ(lifecycle.pendingCount(), 0);
}

// Each work, once stopped, ends only after all three have been stopped: a
// drain that waited for one before stopping the next would never finish.
TEST(NativeWorkLifecycleTest, DrainStopsAllPendingWorkBeforeWaitingForAny)
{
    NativeWorkLifecycle lifecycle;
    std::mutex mutex;
    std::condition_variable allStopped;
    int stopped = 0;
    bool someWaitedInVain = false;
    std::atomic<int> started = 0;
    auto work = [&](std::stop_token token) {
        ++started;
        test::waitForStop(token);
        std::unique_lock lock(mutex);
        ++stopped;
        allStopped.notify_all();
        if (!allStopped.wait_for(lock, 3s, [&] { return stopped == 3; }))
            someWaitedInVain = true;
        throw CancellationError();
    };
    QList<QFuture<void>> works;
    for (int i = 0; i < 3; ++i)
        works.append(lifecycle.run<void>(work));
    // Stopped before it begins, a work would end without taking part.
    EXPECT_TRUE(QM_PUMP_UNTIL(started == 3));
    ASSERT_EQ(started.load(), 3);

    auto drained = lifecycle.sealAndDrain();

    ASSERT_TRUE(settles(drained));
    EXPECT_FALSE(someWaitedInVain);
    for (const auto& each : works) {
        ASSERT_TRUE(settles(each));
        EXPECT_TRUE(failsWithCancellation(each));
    }
    EXPECT_EQ(lifecycle.pendingCount(), 0);
    EXPECT_TRUE(lifecycle.hasAdmittedWork());
}

// Work admitted just before the seal whose task had not begun: it fails at
// its start without running, and the drain still waits for it.
TEST(NativeWorkLifecycleTest, DrainWaitsForWorkThatHadNotStartedAndThatWorkNeverRuns)
{
    QList<std::function<void()>> heldBack;
    NativeWorkLifecycle lifecycle([&heldBack](std::function<void()> task) { heldBack.append(std::move(task)); });
    bool ran = false;
    auto admitted = lifecycle.run<int>([&ran](std::stop_token) {
        ran = true;
        return 1;
    });

    auto drained = lifecycle.sealAndDrain();
    test::drainMainThread();
    EXPECT_FALSE(drained.isFinished());
    EXPECT_EQ(lifecycle.pendingCount(), 1);

    for (auto& task : heldBack)
        task();
    ASSERT_TRUE(settles(drained));
    ASSERT_TRUE(settles(admitted));
    EXPECT_TRUE(failsWithCancellation(admitted));
    EXPECT_FALSE(ran);
    EXPECT_EQ(lifecycle.pendingCount(), 0);
}

// A task its pool drops before it ran (the pool drained, or the quit began)
// still ends: its work fails as cancelled without running, and the drain that
// waits for it finishes.
TEST(NativeWorkLifecycleTest, WorkWhoseTaskIsDroppedUnrunFailsAsCancelledAndDoesNotHoldUpTheDrain)
{
    NativeWorkLifecycle lifecycle([](std::function<void()>) {});
    bool ran = false;
    auto dropped = lifecycle.run<int>([&ran](std::stop_token) {
        ran = true;
        return 1;
    });

    ASSERT_TRUE(settles(dropped));
    EXPECT_TRUE(failsWithCancellation(dropped));
    EXPECT_FALSE(ran);
    EXPECT_EQ(lifecycle.pendingCount(), 0);
    ASSERT_TRUE(settles(lifecycle.sealAndDrain()));
}

// The lifecycle runs its work on its own pool: going away stops the work that
// runs and waits for it, so nothing it touches is freed under it.
TEST(NativeWorkLifecycleTest, GoingAwayStopsRunningWorkAndWaitsForIt)
{
    auto lifecycle = std::make_unique<NativeWorkLifecycle>();
    std::atomic<bool> started = false;
    std::atomic<bool> sawStop = false;
    std::atomic<bool> mayEnd = false;
    std::atomic<bool> ended = false;
    auto running = lifecycle->run<void>([&](std::stop_token token) {
        started = true;
        test::waitForStop(token);
        sawStop = true;
        // Ending takes a moment, which another thread grants.
        while (!mayEnd)
            std::this_thread::yield();
        ended = true;
    });
    ASSERT_TRUE(QM_PUMP_UNTIL(started.load()));
    std::thread granting([&] {
        while (!sawStop)
            std::this_thread::yield();
        mayEnd = true;
    });

    lifecycle.reset();

    EXPECT_TRUE(ended.load());
    granting.join();
    ASSERT_TRUE(settles(running));
}

} // namespace
} // namespace qm
