// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace qm {

// A serial queue on its own thread: work posted to it runs one item at a time,
// in order, and delayed work runs once the queue's clock reaches its time. The
// clock is injectable, so tests move time themselves.
class SerialWorkQueue {
public:
    // Delayed work that can be called off before it runs.
    class ScheduledWork {
    public:
        void cancel() { m_cancelled.store(true); }
        bool isCancelled() const { return m_cancelled.load(); }

    private:
        std::atomic<bool> m_cancelled{false};
    };

    explicit SerialWorkQueue(Clock& clock = Clock::system());
    // Stops the thread; work not yet run is dropped. Safe to run on the queue's
    // own thread (the last owner may let go inside a work item).
    ~SerialWorkQueue();
    SerialWorkQueue(const SerialWorkQueue&) = delete;
    SerialWorkQueue& operator=(const SerialWorkQueue&) = delete;

    void post(std::function<void()> work);
    std::shared_ptr<ScheduledWork> postAt(Clock::TimePoint when, std::function<void()> work);
    Clock& clock() const;

    // Blocks until everything posted before has run. Not for use on the queue itself.
    void sync();

private:
    struct State;
    static void run(const std::shared_ptr<State>& state, std::stop_token stop);

    std::shared_ptr<State> m_state;
    std::jthread m_thread;
};

} // namespace qm
