// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Clock.h"

#include "base/CancellationError.h"

namespace qm {

namespace {

class SystemClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }

    void sleepUntil(TimePoint deadline, std::stop_token token) override
    {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        // Spurious wake-ups are absorbed by the loop; a stop wakes us at once.
        while (!token.stop_requested() && std::chrono::steady_clock::now() < deadline)
            wake.wait_until(lock, token, deadline, [] { return false; });
        throwIfCancelled(token);
    }
};

} // namespace

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}

void cancellableSleep(Clock::Duration duration, std::stop_token token, Clock& clock)
{
    throwIfCancelled(token);
    clock.sleepUntil(clock.now() + duration, std::move(token));
}

Clock::TimePoint ManualClock::now() const
{
    std::lock_guard lock(m_mutex);
    return m_now;
}

void ManualClock::sleepUntil(TimePoint deadline, std::stop_token token)
{
    std::unique_lock lock(m_mutex);
    ++m_sleepers;
    m_changed.notify_all();
    const bool reached = m_changed.wait(lock, token, [&] { return m_now >= deadline; });
    --m_sleepers;
    m_changed.notify_all();
    if (!reached)
        throw CancellationError();
}

void ManualClock::advance(Duration by)
{
    {
        std::lock_guard lock(m_mutex);
        m_now += by;
    }
    m_changed.notify_all();
}

bool ManualClock::waitForSleepers(int count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_sleepers >= count; });
}

int ManualClock::sleepers() const
{
    std::lock_guard lock(m_mutex);
    return m_sleepers;
}

} // namespace qm
