// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/LocalInferenceSerialLane.h"

namespace qm {

void LocalInferenceSerialLane::acquire()
{
    std::unique_lock lock(m_lock);
    if (m_available) {
        m_available = false;
        return;
    }
    const std::uint64_t ticket = m_nextTicket++;
    m_waiters.push_back(ticket);
    m_handedOver.wait(lock, [&] { return m_handed && m_handedTo == ticket; });
    m_handed = false;
}

void LocalInferenceSerialLane::release()
{
    {
        std::lock_guard lock(m_lock);
        if (m_waiters.empty()) {
            m_available = true;
            return;
        }
        // The lane stays taken: ownership passes straight to the first waiter,
        // so a newcomer cannot slip in between.
        m_handedTo = m_waiters.front();
        m_handed = true;
        m_waiters.pop_front();
    }
    m_handedOver.notify_all();
}

bool LocalInferenceSerialLane::isAvailable() const
{
    std::lock_guard lock(m_lock);
    return m_available;
}

int LocalInferenceSerialLane::waiterCount() const
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_waiters.size());
}

} // namespace qm
