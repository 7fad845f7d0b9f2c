// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/store/ResearchJob.h"

#include <utility>

namespace qm {

void ResearchJob::whenEnded(std::function<void()> waiter)
{
    if (m_ended)
        waiter();
    else
        m_waiters.push_back(std::move(waiter));
}

void ResearchJob::end()
{
    if (std::exchange(m_ended, true))
        return;
    // The list is taken out first and the job already counts as ended, so a waiter registered from
    // here runs at once.
    for (auto& waiter : std::exchange(m_waiters, {}))
        waiter();
}

} // namespace qm
