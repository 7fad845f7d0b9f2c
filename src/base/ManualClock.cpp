// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Clock.h"

#include "base/CancellationError.h"

namespace qm {

// Keeps a time that stands still until advance adds to it. Sleepers and waitForSleepers share one
// mutex and condition variable, so a change of time or of the sleeper count wakes both, and each
// rechecks its own condition.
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
    // False only when the token stopped with the deadline still ahead; a deadline already reached
    // succeeds even with a stopped token.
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
