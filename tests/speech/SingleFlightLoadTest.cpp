// SPDX-License-Identifier: GPL-3.0-or-later
// An engine's model load runs on the engine's pool: a drain of the pool stops
// a load that runs, and a load the pool will not run ends empty, so a caller
// never waits for ever.
#include "speech/internal/SingleFlightLoad.h"

#include "base/WorkPool.h"
#include "support/EventLoop.h"
#include "support/StopWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>

namespace qm {
namespace {

using namespace std::chrono_literals;

TEST(SingleFlightLoad, ADrainedPoolEndsTheLoadAndItsCallersEmpty)
{
    for (const bool drainFirst : {false, true}) {
        SCOPED_TRACE(drainFirst ? "the pool drained before the load was asked for" : "the pool drains under the load");
        WorkPool loads;
        std::mutex executor;
        std::atomic<bool> started = false;
        std::atomic<bool> sawStop = false;
        SingleFlightLoad flight(
            executor, [] { return false; },
            [&](bool, std::stop_token token) {
                started = true;
                test::waitForStop(token);
                sawStop = true;
                return false; // a stopped load leaves the engine empty
            },
            loads);
        if (drainFirst)
            loads.drain();

        auto caller = std::async(std::launch::async, [&] { return flight.ensureLoaded(true); });
        if (!drainFirst) {
            ASSERT_TRUE(QM_PUMP_UNTIL(started.load()));
            loads.drain();
            EXPECT_TRUE(sawStop.load());
        }
        ASSERT_EQ(caller.wait_for(10s), std::future_status::ready);
        EXPECT_FALSE(caller.get());
        EXPECT_EQ(started.load(), !drainFirst);
    }
}

} // namespace
} // namespace qm
