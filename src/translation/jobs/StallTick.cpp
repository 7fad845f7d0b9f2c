// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/StallTick.h"

namespace qm {

namespace {

// Tracks two times under one lock: the last activity, which the stall count is measured from, and
// the last note let through, which limits how often notes are published.
double secondsBetween(Clock::TimePoint from, Clock::TimePoint to)
{
    return std::chrono::duration<double>(to - from).count();
}

} // namespace

StallTick::StallTick(Clock& clock) : m_clock(clock), m_last(clock.now()) {}

bool StallTick::markActivity(double minimumSeconds)
{
    const std::lock_guard guard(m_lock);
    const Clock::TimePoint now = m_clock.now();
    m_last = now;
    // With a minimum of 5, calls at 0, 3 and 6 seconds give true, false and true.
    const bool due = !m_lastPublished || secondsBetween(*m_lastPublished, now) >= minimumSeconds;
    if (due)
        m_lastPublished = now;
    return due;
}

double StallTick::secondsSinceActivity() const
{
    const std::lock_guard guard(m_lock);
    return secondsBetween(m_last, m_clock.now());
}

} // namespace qm
