// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace qm::library {

// Runs `work(from, to)` over [0, count) a share at a time on a thread of its
// own, each share twice the one before (from `first` up to `largest`), while
// the caller takes the results in order as their shares are done: for work
// whose first results are wanted long before its last. A count of at most one
// share, or a thread that cannot be started, is worked through at once on the
// calling thread. Destroying it stops the work after the share in hand.
class SharesAhead {
public:
    using Work = std::function<void(std::size_t from, std::size_t to)>;

    SharesAhead(std::size_t count, Work work, std::size_t first = 64, std::size_t largest = 2048);
    SharesAhead(const SharesAhead&) = delete;
    SharesAhead& operator=(const SharesAhead&) = delete;

    // Waits until the share holding `index` is done; what it made is then
    // the caller's to read.
    void waitFor(std::size_t index);

private:
    void run(const std::stop_token& stop);

    std::size_t m_count;
    Work m_work;
    std::size_t m_first;
    std::size_t m_largest;
    std::mutex m_lock;
    std::condition_variable m_done;
    std::size_t m_ready = 0;
    std::jthread m_thread; // last: stopped and joined before the rest goes
};

} // namespace qm::library
