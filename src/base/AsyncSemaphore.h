// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <list>
#include <mutex>
#include <stop_token>

namespace qm {

// A counting semaphore whose waiters are served strictly in arrival order.
// `wait` blocks a worker thread until a permit is handed to it; `signal` hands
// the permit straight to the oldest waiter, so a caller arriving later cannot
// overtake one that is already queued. A waiter whose stop token fires leaves
// the queue without taking a permit and throws CancellationError. No lock is
// held while the caller works with its permit. Any thread.
class AsyncSemaphore {
public:
    explicit AsyncSemaphore(int permits);
    AsyncSemaphore(const AsyncSemaphore&) = delete;
    AsyncSemaphore& operator=(const AsyncSemaphore&) = delete;

    // Takes a permit, waiting at the end of the queue when none is free.
    // Throws CancellationError when `stop` fires before the permit arrives; a
    // permit that arrived first is kept (the caller must signal it back).
    void wait(std::stop_token stop = {});
    // Gives a permit back: to the oldest waiter, or to the free count.
    void signal();

    // Free permits and queued waiters, for tests and diagnostics.
    int availablePermits() const;
    int waitingCount() const;

    // Holds one permit for a scope and signals it back when the scope ends.
    class Permit {
    public:
        Permit(AsyncSemaphore& semaphore, std::stop_token stop = {});
        ~Permit();
        Permit(const Permit&) = delete;
        Permit& operator=(const Permit&) = delete;

    private:
        AsyncSemaphore& m_semaphore;
    };

private:
    struct Waiter {
        bool granted = false;
    };

    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    int m_available;
    std::list<Waiter*> m_waiters; // oldest first
};

} // namespace qm
