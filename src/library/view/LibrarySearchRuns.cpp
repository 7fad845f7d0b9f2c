// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/LibrarySearchRuns.h"

#include "base/CancellationError.h"
#include "base/Clock.h"

namespace qm {

// Runs each search on a pool thread once a delay has passed. start() stops the earlier run of the
// same kind, then queues the new one with its own token, which ends its sleep early if cancelled.
// The two kinds keep separate stop sources, so restarting one leaves the other running.
LibrarySearchRuns::LibrarySearchRuns(Clock& clock, std::chrono::milliseconds delay)
    : m_clock(clock)
    , m_delay(delay)
{
    m_workers.setMaxThreadCount(2);
}

LibrarySearchRuns::~LibrarySearchRuns()
{
    stop();
}

std::stop_source& LibrarySearchRuns::sourceOf(Search search)
{
    return search == Search::literal ? m_literal : m_ranking;
}

void LibrarySearchRuns::start(Search search, std::function<void(std::stop_token)> work)
{
    std::stop_source& stop = sourceOf(search);
    stop.request_stop();
    // A stop request cannot be withdrawn: reusing the old source would start the new run already
    // cancelled.
    stop = std::stop_source();
    // Taken on the calling thread, so time spent queued for a worker counts towards the delay.
    const auto deadline = m_clock.now() + m_delay;
    m_workers.start([this, deadline, token = stop.get_token(), work = std::move(work)] {
        try {
            m_clock.sleepUntil(deadline, token);
            if (!token.stop_requested())
                work(token);
        } catch (const CancellationError&) {
            // A newer query took over; nothing is applied.
        }
    });
}

void LibrarySearchRuns::cancel(Search search)
{
    sourceOf(search).request_stop();
}

void LibrarySearchRuns::stop()
{
    m_literal.request_stop();
    m_ranking.request_stop();
    m_workers.waitForDone();
}

} // namespace qm
