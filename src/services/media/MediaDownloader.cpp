// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/MediaDownloader.h"

#include "platform/http/HttpClient.h"
#include "services/media/ChannelListing.h"
#include "services/media/LinkDownloader.h"
#include "services/media/VideoDownload.h"
#include "services/media/WebLinkAcquisitionWays.h"

#include <mutex>

namespace qm::MediaDownloader {

namespace {

struct WaysSlot {
    std::mutex lock;
    std::shared_ptr<LinkAcquisitionWays> ways;
};

WaysSlot& waysSlot()
{
    static WaysSlot slot;
    return slot;
}

} // namespace

std::shared_ptr<LinkAcquisitionWays> linkAcquisitionWays()
{
    WaysSlot& slot = waysSlot();
    const std::lock_guard guard(slot.lock);
    if (!slot.ways)
        slot.ways = std::make_shared<WebLinkAcquisitionWays>(HttpClient::shared());
    return slot.ways;
}

void setLinkAcquisitionWays(std::shared_ptr<LinkAcquisitionWays> ways)
{
    WaysSlot& slot = waysSlot();
    const std::lock_guard guard(slot.lock);
    slot.ways = std::move(ways);
}

DownloadResult download(const QUrl& url, std::stop_token token, const ChildProcessRunner::StartCallback& onStart,
                        const ProgressCallback& progress)
{
    // The call keeps the ways alive even when the wiring replaces them meanwhile.
    const auto ways = linkAcquisitionWays();
    return LinkDownloader(*ways).download(url, token, onStart, progress);
}

DownloadResult downloadAudio(const QUrl& url, std::stop_token token, const ChildProcessRunner::StartCallback& onStart)
{
    const auto ways = linkAcquisitionWays();
    return LinkDownloader(*ways).downloadAudio(url, token, onStart);
}

DownloadResult downloadForTranscription(const QUrl& url, std::stop_token token,
                                        const ChildProcessRunner::StartCallback& onStart,
                                        const ProgressCallback& progress)
{
    return download(url, token, onStart, progress);
}

ChannelMetadata listChannel(const QUrl& url, int limit, std::stop_token token)
{
    return ChannelListing(HttpClient::shared()).listChannel(url, limit, token);
}

QString downloadVideo(const QUrl& url, const VideoFormat& format, std::stop_token token,
                      const ChildProcessRunner::StartCallback& onStart, const ProgressCallback& progress)
{
    return VideoDownload().downloadVideo(url, format, token, onStart, progress);
}

} // namespace qm::MediaDownloader
