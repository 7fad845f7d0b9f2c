// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/PartialFlushGate.h"

namespace qm {

bool PartialFlushGate::shouldFlush(qsizetype characters)
{
    const std::lock_guard guard(m_lock);
    const Clock::TimePoint now = m_clock.now();
    const bool intervalPassed =
        !m_lastFlush || std::chrono::duration<double>(now - *m_lastFlush).count() >= minimumSeconds;
    // A text that shrank waits for the interval.
    if (!intervalPassed && characters - m_lastSize < forcingGrowth)
        return false;
    m_lastFlush = now;
    m_lastSize = characters;
    return true;
}

} // namespace qm
