// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/ThrottleGate.h"

namespace qm::TranslationEngine {

// Tests and updates the last pass under one lock, so concurrent callers cannot both pass on the
// same old time.
bool ThrottleGate::allow()
{
    std::lock_guard lock(m_lock);
    const Clock::TimePoint now = m_clock.now();
    const bool passes = !m_last || now - *m_last >= m_interval;
    if (passes)
        m_last = now;
    return passes;
}

} // namespace qm::TranslationEngine
