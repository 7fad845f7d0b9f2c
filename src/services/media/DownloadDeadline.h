// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"

#include <atomic>
#include <stop_token>
#include <thread>

namespace qm::MediaDownloader {

// The overall time limit of one link download. Its token stops when the
// caller's token does or when the limit has passed on `clock`, so every way
// the download takes (a plain transfer that trickles, a helper run, a page
// search) ends at the limit however slowly its server answers. A small
// watcher thread sleeps on the clock until then; it ends with the deadline.
class DownloadDeadline {
public:
    DownloadDeadline(Clock& clock, Clock::Duration limit, const std::stop_token& caller);
    DownloadDeadline(const DownloadDeadline&) = delete;
    DownloadDeadline& operator=(const DownloadDeadline&) = delete;

    std::stop_token token() const { return m_source.get_token(); }
    // Whether the limit passed (rather than the caller stopping).
    bool expired() const { return m_expired.load(); }

private:
    struct Forward {
        std::stop_source* source;
        void operator()() const { source->request_stop(); }
    };

    std::stop_source m_source;
    std::atomic<bool> m_expired{false};
    std::stop_callback<Forward> m_forward;
    std::jthread m_watcher;  // last: stopped and joined before the rest goes
};

} // namespace qm::MediaDownloader
