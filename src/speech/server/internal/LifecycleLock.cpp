// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/internal/LifecycleLock.h"

namespace qm::internal {

// Serves numbered tickets in order: a caller holds the lock while the served number is its own,
// and equal counters mean it is free.
void LifecycleLock::acquire()
{
    std::unique_lock lock(m_mutex);
    const std::uint64_t ticket = m_nextTicket++;
    m_turnChanged.wait(lock, [&] { return m_serving == ticket; });
}

bool LifecycleLock::tryAcquire()
{
    std::lock_guard lock(m_mutex);
    if (m_serving != m_nextTicket)
        return false;
    ++m_nextTicket;
    return true;
}

std::uint64_t LifecycleLock::waiterCount()
{
    std::lock_guard lock(m_mutex);
    // The holder's ticket counts too: next 5 and serving 2 leave tickets 3 and 4 waiting.
    const std::uint64_t queued = m_nextTicket - m_serving;
    return queued > 0 ? queued - 1 : 0;
}

void LifecycleLock::release()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_serving;
    }
    // Each waiter wants its own ticket, so waking just one could wake the wrong one.
    m_turnChanged.notify_all();
}

} // namespace qm::internal
