// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CancellationError.h"
#include "base/Clock.h"
#include "base/LatestValueChannel.h"
#include "base/MainThread.h"
#include "base/OneShot.h"
#include "base/QuitStopSource.h"
#include "support/EventLoop.h"
#include "support/WatchedThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace qm {
namespace {

// The first delivery settles the result; a later value or failure returns false and changes
// nothing. Waiting does not use the result up, so the second wait gives 1 again.
TEST(OneShot, DeliversTheFirstResultOnly)
{
    OneShot<int> shot;
    EXPECT_TRUE(shot.resume(1));
    EXPECT_FALSE(shot.resume(2));
    EXPECT_FALSE(shot.fail(std::make_exception_ptr(std::runtime_error("late"))));
    EXPECT_EQ(shot.wait(), 1);
    EXPECT_EQ(shot.wait(), 1);
}

TEST(OneShot, RethrowsADeliveredFailure)
{
    OneShot<int> shot;
    shot.fail(std::make_exception_ptr(std::runtime_error("boom")));
    EXPECT_THROW(shot.wait(), std::runtime_error);
}

TEST(OneShot, ResumedFromAnotherThreadWakesTheWaiter)
{
    OneShot<QString> shot;
    test::WatchedThread waiter;
    // The test's own thread is the watched one. The producer holds its result back until this
    // thread is seen waiting, so the delivery really has to wake it.
    waiter.markCurrent();
    // The producer captures the OneShot by value, and its delivery still reaches the wait below:
    // copies share one result.
    std::jthread producer([shot, &waiter]() mutable {
        EXPECT_TRUE(waiter.awaitWaiting());
        shot.resume(QStringLiteral("done"));
    });
    EXPECT_EQ(shot.wait(), QStringLiteral("done"));
}

TEST(OneShot, CancellationBeforeDuringAndAfterTheWait)
{
    // Before: a stopped token ends the wait at once.
    {
        OneShot<int> shot;
        std::stop_source stop;
        stop.request_stop();
        EXPECT_THROW(shot.wait(stop.get_token()), CancellationError);
    }
    // During: a stop requested while waiting wakes the waiter.
    {
        OneShot<int> shot;
        std::stop_source stop;
        std::atomic<bool> cancelled = false;
        test::WatchedThread watched;
        std::jthread waiter([&] {
            watched.markCurrent();
            try {
                shot.wait(stop.get_token());
            } catch (const CancellationError&) {
                cancelled = true;
            }
        });
        // Without this the stop could come before the wait begins, which is the case already
        // covered above.
        EXPECT_TRUE(QM_PUMP_UNTIL(watched.isWaiting()));
        stop.request_stop();
        // The flag is final once the thread has been joined; reading it earlier could miss a
        // cancellation still on its way.
        waiter.join();
        EXPECT_TRUE(cancelled);
        // The producer may still deliver later without harm.
        EXPECT_TRUE(shot.resume(3));
    }
    // After: a result that arrived first wins over a later stop.
    {
        OneShot<int> shot;
        std::stop_source stop;
        shot.resume(7);
        stop.request_stop();
        // Both a result and a stop are present when the wait starts, and the result takes
        // precedence.
        EXPECT_EQ(shot.wait(stop.get_token()), 7);
    }
}

TEST(LatestValueChannel, KeepsOnlyTheNewestValue)
{
    LatestValueChannel<int> channel;
    channel.send(1);
    channel.send(2);
    channel.send(3);
    // Three sends without a receive leave one value, the last. Receiving takes it out, so the
    // channel is empty afterwards.
    EXPECT_EQ(channel.receive(), 3);
    EXPECT_EQ(channel.tryReceive(), std::nullopt);
}

TEST(LatestValueChannel, CloseDrainsThePendingValueThenEnds)
{
    LatestValueChannel<int> channel;
    channel.send(5);
    channel.close();
    // A send after the close is refused, and its 6 does not displace the pending 5. The 5 is still
    // handed out before the empty value that marks the end.
    EXPECT_FALSE(channel.send(6));
    EXPECT_EQ(channel.receive(), 5);
    EXPECT_EQ(channel.receive(), std::nullopt);
}

TEST(LatestValueChannel, ReceiveIsCancellable)
{
    LatestValueChannel<int> channel;
    std::stop_source stop;
    std::atomic<bool> cancelled = false;
    test::WatchedThread watched;
    std::jthread reader([&] {
        watched.markCurrent();
        try {
            channel.receive(stop.get_token());
        } catch (const CancellationError&) {
            cancelled = true;
        }
    });
    // The channel is empty and stays open, so the reader is blocked in receive when the stop
    // arrives and nothing but the stop can end the call.
    EXPECT_TRUE(QM_PUMP_UNTIL(watched.isWaiting()));
    stop.request_stop();
    reader.join();
    EXPECT_TRUE(cancelled);
}

TEST(LatestValueChannel, ReaderOnAnotherThreadSeesTheLastValue)
{
    LatestValueChannel<int> channel;
    std::jthread writer([&] {
        for (int i = 1; i <= 1000; ++i)
            channel.send(i);
        channel.close();
    });
    // Starts below the first value sent. The reader may skip numbers when the writer is faster,
    // but each one it gets must be greater than the last, so a value handed out twice fails too.
    // The close keeps a pending value, which is why 1000 always arrives.
    int last = 0;
    while (auto value = channel.receive()) {
        EXPECT_GT(*value, last); // values never go backwards
        last = *value;
    }
    EXPECT_EQ(last, 1000);
}

TEST(CancellableSleep, ManualClockWakesSleeperWhenAdvancedPastDeadline)
{
    ManualClock clock;
    std::atomic<bool> woke = false;
    test::WatchedThread watched;
    std::jthread sleeper([&] {
        watched.markCurrent();
        cancellableSleep(60s, {}, clock);
        woke = true;
    });
    // The sleep has to be registered before the clock moves. If the clock advanced first, the 60 s
    // would count from the later time and the two moves would not reach the deadline.
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(59s);
    // The move wakes the sleeper: it looks at the time and sleeps on.
    EXPECT_TRUE(QM_PUMP_UNTIL(woke || watched.isWaiting()));
    EXPECT_FALSE(woke);
    // 59 s + 1 s lands exactly on the deadline, which is enough to end the sleep.
    clock.advance(1s);
    sleeper.join();
    EXPECT_TRUE(woke);
}

TEST(CancellableSleep, StopBeforeAndDuringTheSleep)
{
    ManualClock clock;
    std::stop_source before;
    before.request_stop();
    // A token that is already stopped throws before the sleep begins, and the clock is left with
    // no registered sleeper.
    EXPECT_THROW(cancellableSleep(1s, before.get_token(), clock), CancellationError);
    EXPECT_EQ(clock.sleepers(), 0);

    std::stop_source during;
    std::atomic<bool> cancelled = false;
    std::jthread sleeper([&] {
        try {
            // Nobody advances this clock, so the stop is the one thing that can end the hour.
            cancellableSleep(1h, during.get_token(), clock);
        } catch (const CancellationError&) {
            cancelled = true;
        }
    });
    ASSERT_TRUE(clock.waitForSleepers(1));
    during.request_stop();
    sleeper.join();
    EXPECT_TRUE(cancelled);
    // A cancelled sleep must also take its registration back, or a later wait for sleepers on this
    // clock would count it.
    EXPECT_EQ(clock.sleepers(), 0);
}

TEST(CancellableSleep, SystemClockSleepEndsPromptlyOnStop)
{
    std::stop_source stop;
    test::WatchedThread sleeper;
    sleeper.markCurrent();
    std::jthread stopper([&] {
        EXPECT_TRUE(sleeper.awaitWaiting());
        stop.request_stop();
    });
    QElapsedTimer timer;
    timer.start();
    // Without a clock argument the sleep runs in real time. The helper thread asks for the stop
    // once this thread is seen waiting, and the generous 5 s bound still tells a prompt wake from
    // the full hour.
    EXPECT_THROW(cancellableSleep(1h, stop.get_token()), CancellationError);
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(MainThread, PostedWorkRunsOnTheMainThread)
{
    EXPECT_TRUE(isMainThread());
    std::atomic<bool> ranOnMain = false;
    std::jthread worker([&] {
        EXPECT_FALSE(isMainThread());
        // The posted work writes to a local variable by reference, so the test has to see it run
        // before returning.
        postToMainThread([&] { ranOnMain = isMainThread(); });
    });
    worker.join();
    // The worker has already ended; the work it posted runs when this pump turns the main thread's
    // event loop.
    EXPECT_TRUE(QM_PUMP_UNTIL(ranOnMain.load()));
}

TEST(QuitStopSource, StopsWhenTheOwnerGoesAwayOrTheApplicationQuits)
{
    // The token is declared outside the scope because it has to stay valid after its source is
    // destroyed.
    std::stop_token fromDroppedOwner;
    {
        QuitStopSource source;
        fromDroppedOwner = source.token();
        EXPECT_FALSE(fromDroppedOwner.stop_requested());
    }
    EXPECT_TRUE(fromDroppedOwner.stop_requested());

    QuitStopSource source;
    const std::stop_token token = source.token();
    // Leaving the event loop through quit() emits aboutToQuit.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    // The quit is queued as a timer because calling quit() before the loop runs has no effect. The
    // timer fires inside exec(), which then returns while the source is still alive, so the stop
    // comes from the quit and not from the destructor.
    QCoreApplication::exec();
    EXPECT_TRUE(token.stop_requested());
}

} // namespace
} // namespace qm
