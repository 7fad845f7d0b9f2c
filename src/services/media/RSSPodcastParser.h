// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/ChannelMetadata.h"
#include "services/media/WebLink.h"

#include <QByteArray>
#include <QUrl>

#include <stop_token>

namespace qm {

class HttpClient;

namespace MediaDownloader {

// Fetches a podcast feed (RSS 2.0, also Atom entries) and reads it into the
// show's title and its audio episodes, in document order. Keeps no state.
class RSSPodcastParser {
public:
    // A feed longer than this is not read as a feed at all.
    static constexpr qint64 maximumFeedBytes = 64 * 1024 * 1024;

    // Redirects are followed only to http and https, and onto this computer
    // or the local network (as `isLocal` judges, by default
    // isLocalNetworkLink) only from a feed that is already there.
    explicit RSSPodcastParser(const HttpClient& client, LocalAddressJudge isLocal = {});

    // Throws DownloadError (the server's error status, not a feed, no audio
    // episodes, not a web link, RefusedRedirectError), HttpError or
    // CancellationError. Blocking.
    ChannelMetadata parse(const QUrl& feed, std::stop_token token) const;

    // The reading of a fetched feed body; throws DownloadError as `parse` does.
    static ChannelMetadata parseFeed(const QByteArray& body);

private:
    const HttpClient& m_client;
    LocalAddressJudge m_isLocal;
};

} // namespace MediaDownloader

} // namespace qm
