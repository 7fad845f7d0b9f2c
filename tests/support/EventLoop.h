// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

namespace qm::test {

// How long a wait on the main thread may take before the test calls it a hang.
// Nothing waits this long on purpose: every wait ends as soon as its condition
// holds, and the limit only keeps a broken test from blocking the suite.
inline constexpr std::chrono::milliseconds hangLimit = std::chrono::seconds(20);

// Runs the main thread's events (posted work, timers, sockets, deferred
// deletes) until `condition` holds, and fails, naming `conditionText`, when it
// still does not after `timeout`. The condition is read before the first event
// runs, so one that already holds returns without running any. Main thread only.
::testing::AssertionResult pumpUntil(const std::function<bool()>& condition,
                                     std::chrono::milliseconds timeout = hangLimit,
                                     const char* conditionText = "the condition");

// The time limit a QM_PUMP_UNTIL was given, or the hang limit when it has none.
constexpr std::chrono::milliseconds limitOrHang(std::chrono::milliseconds limit = hangLimit)
{
    return limit;
}

// Runs every event already posted to the main thread (results that workers
// handed back, queued signals, deferred deletes), then what those events
// posted in turn, until a round finds nothing new (a view that keeps animating
// is left after a few rounds). It never waits for work still running on a
// worker: for a test that checks something did not happen, once the work that
// could have done it has handed back.
void drainMainThread();

// Whether `future` has its result, without waiting for it.
template <typename Future>
bool hasEnded(const Future& future)
{
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Serves the main thread's events until `running` has its result, then returns
// it. The work may be long (a real model run) and may need the main thread to
// its end, so this serves it for as long as it runs: the test's own time
// limit is what ends a hang.
template <typename T>
T serveMainThreadUntilReady(std::future<T>& running)
{
    bool ended = false;
    while (!ended)
        ended = static_cast<bool>(pumpUntil([&] { return hasEnded(running); }));
    return running.get();
}

} // namespace qm::test

// Runs the main thread's events until `expression` holds; on failure the test
// prints the expression's text. An optional second argument replaces the hang
// limit. Use it as `ASSERT_TRUE(QM_PUMP_UNTIL(model.ready()))`.
#define QM_PUMP_UNTIL(expression, ...)                                                                               \
    ::qm::test::pumpUntil([&]() -> bool { return static_cast<bool>(expression); },                                   \
                          ::qm::test::limitOrHang(__VA_ARGS__), #expression)
