// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QThreadPool>

#include <chrono>
#include <functional>
#include <stop_token>

namespace qm {

class Clock;

// Where the library list's searches run: each on a worker of the list's
// own, a delay after it was started, so that typing starts one search for
// the last query only. Starting a search again cancels its run before,
// waiting or running. Started and cancelled on the main thread.
class LibrarySearchRuns {
public:
    enum class Search { literal, ranking };

    LibrarySearchRuns(Clock& clock, std::chrono::milliseconds delay);
    // Cancels both searches and waits for their runs.
    ~LibrarySearchRuns();
    LibrarySearchRuns(const LibrarySearchRuns&) = delete;
    LibrarySearchRuns& operator=(const LibrarySearchRuns&) = delete;

    // `work` runs once the delay has passed unless cancelled meanwhile; it
    // checks its token between steps.
    void start(Search search, std::function<void(std::stop_token)> work);
    void cancel(Search search);
    // Cancels both searches and waits for their runs.
    void stop();

private:
    std::stop_source& sourceOf(Search search);

    Clock& m_clock;
    const std::chrono::milliseconds m_delay;
    std::stop_source m_literal;
    std::stop_source m_ranking;
    QThreadPool m_workers;
};

} // namespace qm
