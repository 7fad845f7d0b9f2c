// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <stop_token>
#include <vector>

namespace qm {

// The handle of one running research job: the stop that cancels it, and the
// callbacks of those who wait for its end. The job's own chain of main-thread
// steps calls `end` when it has stopped touching the store. Main thread only.
class ResearchJob {
public:
    std::stop_token token() const { return m_stop.get_token(); }
    void cancel() { m_stop.request_stop(); }
    bool hasEnded() const { return m_ended; }

    // Runs `waiter` when the job ends (at once when it already has).
    void whenEnded(std::function<void()> waiter);
    // The job is over; every waiter runs once.
    void end();

private:
    std::stop_source m_stop;
    bool m_ended = false;
    std::vector<std::function<void()>> m_waiters;
};

} // namespace qm
