// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qm::internal {

// A lock that hands itself to its waiters strictly first in, first out, and
// that its holder keeps across every wait of its operation. Not re-entrant;
// a waiter cannot be cancelled. Worker threads only: the holder may block for
// minutes (a model load).
class LifecycleLock {
public:
    void acquire();
    // Takes the lock only when nobody holds it or waits for it.
    bool tryAcquire();
    void release();
    // How many wait for the lock now.
    std::uint64_t waiterCount();

private:
    std::mutex m_mutex;
    std::condition_variable m_turnChanged;
    std::uint64_t m_nextTicket = 0;
    std::uint64_t m_serving = 0;
};

// Holds a LifecycleLock for a scope.
class LifecycleHold {
public:
    explicit LifecycleHold(LifecycleLock& lock) : m_lock(lock) { m_lock.acquire(); }
    ~LifecycleHold() { m_lock.release(); }
    LifecycleHold(const LifecycleHold&) = delete;
    LifecycleHold& operator=(const LifecycleHold&) = delete;

private:
    LifecycleLock& m_lock;
};

} // namespace qm::internal
