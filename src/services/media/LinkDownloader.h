// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "services/media/LinkAcquisitionWays.h"

#include <chrono>

namespace qm::MediaDownloader {

// Turns a web link into one local media file. A link to a media file is
// downloaded as it is; a link to a helper site goes to the helper; any other
// link is tried as a plain download, then through the helper. Only http and
// https links are taken: any other scheme fails before anything is fetched. When the helper
// fails for any reason but a stop, the page behind the link is searched for a
// media file, and when that finds nothing the helper's error is the answer.
// A full disk, and a redirect from the public internet onto this computer or
// the local network, end the download at once: no other way is tried. Media
// files that a public page names on this computer or the local network are
// not fetched. The whole download, whichever ways it takes, ends with a
// time-out (HttpError) once `overallLimit` has passed on its clock.
// Keeps no state between calls; blocking, so call it from a worker task.
class LinkDownloader {
public:
    static constexpr int maximumCandidatesChecked = 15;
    static constexpr qint64 pageMediaByteCap = qint64(1) << 31;
    static constexpr std::chrono::minutes defaultOverallLimit{30};

    explicit LinkDownloader(LinkAcquisitionWays& ways, Clock& clock = Clock::system(),
                            Clock::Duration overallLimit = defaultOverallLimit);

    // For channel batches and transcriptions: stage texts and helper lines go
    // to `progress` (which may be empty).
    DownloadResult download(const QUrl& url, std::stop_token token,
                            const ChildProcessRunner::StartCallback& onStart,
                            const ProgressCallback& progress) const;
    // For the tracked-source import: the same steps, reporting nothing.
    DownloadResult downloadAudio(const QUrl& url, std::stop_token token,
                                 const ChildProcessRunner::StartCallback& onStart) const;

private:
    DownloadResult route(const QUrl& url, std::stop_token token, const ChildProcessRunner::StartCallback& onStart,
                         const ProgressCallback& progress) const;
    DownloadResult downloadDirectLink(const QUrl& url, std::stop_token token,
                                      const ProgressCallback& report) const;
    DownloadResult extractOrSearch(const QUrl& url, std::stop_token token,
                                   const ChildProcessRunner::StartCallback& onStart,
                                   const ProgressCallback& report) const;
    std::optional<DownloadResult> searchPage(const QUrl& url, std::stop_token token,
                                             const ProgressCallback& report) const;

    LinkAcquisitionWays& m_ways;
    Clock& m_clock;
    Clock::Duration m_overallLimit;
};

} // namespace qm::MediaDownloader
