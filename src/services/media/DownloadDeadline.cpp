// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/DownloadDeadline.h"

#include "base/CancellationError.h"

namespace qm::MediaDownloader {

DownloadDeadline::DownloadDeadline(Clock& clock, Clock::Duration limit, const std::stop_token& caller)
    : m_forward(caller, Forward{&m_source})
{
    // The deadline is fixed here, before the thread exists, so a late thread start does not
    // lengthen the limit.
    const Clock::TimePoint deadline = clock.now() + limit;
    m_watcher = std::jthread([this, &clock, deadline](std::stop_token ended) {
        try {
            clock.sleepUntil(deadline, ended);
        } catch (const CancellationError&) {
            return;  // the download ended first
        }
        // Set before the stop is requested, so code woken by the limit already finds expired()
        // true.
        m_expired = true;
        m_source.request_stop();
    });
}

} // namespace qm::MediaDownloader
