// SPDX-License-Identifier: GPL-3.0-or-later
// How the engine's workers wait: for a call on the main thread, for a future,
// and on either of two stop tokens, each of which a stop ends at once.
#include "translation/engine/EitherStop.h"
#include "translation/engine/StoppableWait.h"

#include "support/EventLoop.h"
#include "support/OnWorker.h"

#include <QPromise>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>

namespace qm::TranslationEngine {
namespace {

TEST(EngineWaits, AMainThreadCallHandsItsResultOrItsFailureToTheWorker)
{
    EXPECT_EQ(test::onWorker([] { return callOnMainThreadUnlessStopped<int>([] { return 7; }, {}); }),
              std::optional(7));
    EXPECT_THROW(test::onWorker([] {
                     return callOnMainThreadUnlessStopped<int>([]() -> int { throw std::runtime_error("refused"); }, {});
                 }),
                 std::runtime_error);
    EXPECT_EQ(callOnMainThreadUnlessStopped<int>([] { return 3; }, {}), std::optional(3)) << "on the main thread: at once";
}

// The main thread does not turn here, as when it is draining the worker's
// pool: the stop alone must end the worker's wait, and the call never runs.
TEST(EngineWaits, AStopEndsTheWaitForABusyMainThreadAndTheCallNeverRuns)
{
    std::stop_source stop;
    std::atomic_bool ran = false;
    auto waiting = std::async(std::launch::async, [&] {
        return callOnMainThreadUnlessStopped<int>([&ran] {
            ran = true;
            return 1;
        }, stop.get_token());
    });
    stop.request_stop();
    EXPECT_EQ(waiting.get(), std::nullopt);
    test::drainMainThread();
    EXPECT_FALSE(ran);
}

TEST(EngineWaits, AWaitForAFutureEndsWhenItFinishesOrOnAStop)
{
    QPromise<void> promise;
    promise.start();
    std::stop_source stop;
    auto waiting = std::async(std::launch::async,
                              [&] { return waitForFinishedUnlessStopped(promise.future(), stop.get_token()); });
    stop.request_stop();
    EXPECT_FALSE(waiting.get());
    promise.finish();
    EXPECT_TRUE(waitForFinishedUnlessStopped(promise.future(), {}));
}

TEST(EngineWaits, EitherOfTwoStopsStopsTheJoinedToken)
{
    struct Case {
        bool firstBefore, secondBefore, firstAfter, secondAfter;
    };
    for (const Case c : {Case{false, false, true, false}, Case{false, false, false, true}, Case{true, false, false, false},
                         Case{false, true, false, false}}) {
        std::stop_source first, second;
        if (c.firstBefore)
            first.request_stop();
        if (c.secondBefore)
            second.request_stop();
        const EitherStop joined(first.get_token(), second.get_token());
        EXPECT_EQ(joined.token().stop_requested(), c.firstBefore || c.secondBefore);
        if (c.firstAfter)
            first.request_stop();
        if (c.secondAfter)
            second.request_stop();
        EXPECT_TRUE(joined.token().stop_requested());
    }
    const EitherStop neither(std::stop_source().get_token(), std::stop_source().get_token());
    EXPECT_FALSE(neither.token().stop_requested());
}

} // namespace
} // namespace qm::TranslationEngine
