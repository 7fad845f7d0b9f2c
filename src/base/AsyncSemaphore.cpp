// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/AsyncSemaphore.h"

#include "base/CancellationError.h"

#include <algorithm>

namespace qm {

// Counts free permits and queues the waiters, both under one mutex; a negative start counts as 0.
// A permit given back while someone waits never enters the free count.
AsyncSemaphore::AsyncSemaphore(int permits) : m_available(std::max(permits, 0)) {}

void AsyncSemaphore::wait(std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    // A free permit goes to a newcomer only when nobody is queued before it.
    if (m_available > 0 && m_waiters.empty()) {
        --m_available;
        return;
    }
    // Comes after the free-permit path, so a caller already cancelled still gets a permit that is
    // free.
    throwIfCancelled(stop);
    Waiter self;
    const auto place = m_waiters.insert(m_waiters.end(), &self);
    m_changed.wait(lock, stop, [&] { return self.granted; });
    if (self.granted)
        return; // `signal` already took this waiter out of the queue
    m_waiters.erase(place);
    throw CancellationError();
}

void AsyncSemaphore::signal()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_waiters.empty()) {
            ++m_available;
            return;
        }
        m_waiters.front()->granted = true;
        m_waiters.pop_front();
    }
    // All waiters share one condition, so waking just one could rouse a waiter that was not
    // granted.
    m_changed.notify_all();
}

int AsyncSemaphore::availablePermits() const
{
    const std::lock_guard lock(m_mutex);
    return m_available;
}

int AsyncSemaphore::waitingCount() const
{
    const std::lock_guard lock(m_mutex);
    return static_cast<int>(m_waiters.size());
}

AsyncSemaphore::Permit::Permit(AsyncSemaphore& semaphore, std::stop_token stop) : m_semaphore(semaphore)
{
    // If this throws, the destructor does not run, so no permit is given back that was never
    // taken.
    m_semaphore.wait(std::move(stop));
}

AsyncSemaphore::Permit::~Permit()
{
    m_semaphore.signal();
}

} // namespace qm
