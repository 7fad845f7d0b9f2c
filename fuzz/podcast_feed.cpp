// SPDX-License-Identifier: GPL-3.0-or-later
// A fetched podcast feed body (RSS 2.0 or Atom), read into the show and its
// episodes as the media downloader does; a body past the fetch cap is never
// read.

#include "services/media/DownloadError.h"
#include "services/media/RSSPodcastParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using qm::MediaDownloader::RSSPodcastParser;
    if (qint64(size) > RSSPodcastParser::maximumFeedBytes)
        return 0;
    try {
        RSSPodcastParser::parseFeed(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const qm::MediaDownloader::DownloadError&) {
        // Not a feed, or no audio episodes: an answer, not a fault.
    }
    return 0;
}
