// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/QuickActivityGate.h"

#include <chrono>

namespace qm {

// Checks and records the time under one lock, so two threads cannot both pass on the same old
// time.
bool QuickActivityGate::shouldPublish(double minimumSeconds)
{
    std::lock_guard lock(m_lock);
    const Clock::TimePoint now = m_clock.now();
    const auto interval = std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(minimumSeconds));
    if (m_lastPublished && now - *m_lastPublished < interval)
        return false;
    // Refused ticks never get here, so they do not prolong the wait.
    m_lastPublished = now;
    return true;
}

} // namespace qm
