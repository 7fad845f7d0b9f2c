// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace qm {

// Time as the code that waits sees it. Production code takes a `Clock&` that
// defaults to `Clock::system()`; tests pass a ManualClock and move time forward
// themselves, so no test waits out a real time limit.
class Clock {
public:
    using Duration = std::chrono::steady_clock::duration;
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;

    // Waits until `deadline`; throws CancellationError when `token` stops first.
    virtual void sleepUntil(TimePoint deadline, std::stop_token token) = 0;

    static Clock& system();
};

// Sleeps for `duration` on `clock`, ending early with CancellationError when the
// token is stopped (before or during the wait).
void cancellableSleep(Clock::Duration duration, std::stop_token token, Clock& clock = Clock::system());

// A clock that only moves when a test advances it. Sleepers wake once the
// manual time reaches their deadline.
class ManualClock final : public Clock {
public:
    TimePoint now() const override;
    void sleepUntil(TimePoint deadline, std::stop_token token) override;

    void advance(Duration by);

    // Blocks (for real, up to `timeout`) until `count` threads sleep on this clock,
    // so a test can advance time only once the code under test is waiting.
    bool waitForSleepers(int count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    int sleepers() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    TimePoint m_now{};
    int m_sleepers = 0;
};

} // namespace qm
