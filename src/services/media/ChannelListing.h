// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/ApplePodcastsResolver.h"
#include "services/media/ChannelMetadata.h"
#include "services/media/RSSPodcastParser.h"

#include <QStringList>
#include <QUrl>

#include <chrono>
#include <stop_token>

namespace qm {

class HttpClient;

namespace UsageTelemetry {
class FailureBox;
} // namespace UsageTelemetry

namespace MediaDownloader {

// The longest a listing by the helper may take.
inline constexpr std::chrono::minutes listingLimit{10};

// Turns a collection link (a channel, playlist, podcast show or feed) into its
// title and items: an Apple Podcasts show through the directory and its feed, a
// feed through the feed reader, anything else through the helper's flat
// playlist listing, with the feed reader as the fall-back when the helper finds
// nothing or fails.
class ChannelListing {
public:
    // A failed helper listing's failure code goes to `failures`.
    ChannelListing(const HttpClient& client, UsageTelemetry::FailureBox& failures,
                   QUrl podcastDirectory = ApplePodcastsResolver::defaultDirectory);

    // At most `limit` items when the helper lists. Throws DownloadError, the
    // feed reader's errors, the installation's error, the launch error or
    // CancellationError. Blocking.
    ChannelMetadata listChannel(const QUrl& url, int limit, std::stop_token token,
                                std::chrono::milliseconds helperLimit = listingLimit) const;

    // The most the helper may print for one listing, on its two streams
    // together: a line of a few hundred bytes per item leaves room for far
    // more items than any listing asks for.
    static constexpr qsizetype maximumListingOutputBytes = 64 * 1024 * 1024;

    // The helper's eleven arguments for a listing.
    static QStringList listingArguments(const QUrl& url, int limit);
    // One item per "id<TAB>title<TAB>address" line whose address is a valid link.
    static QList<ChannelVideo> listedItems(const QString& output);
    // The first line of the error output that is not a warning, an error or a
    // "[…]" message; else the link's host; else "Channel".
    static QString collectionTitle(const QString& errorText, const QUrl& url);

private:
    ChannelMetadata listWithHelper(const QUrl& url, int limit, std::stop_token token,
                                   std::chrono::milliseconds helperLimit) const;
    std::optional<ChannelMetadata> feedEpisodes(const QUrl& url, std::stop_token token) const;

    RSSPodcastParser m_parser;
    ApplePodcastsResolver m_resolver;
    UsageTelemetry::FailureBox& m_failures;
};

// Whether a link points at a collection, from the link alone (no network).
bool isChannelLink(const QUrl& url);
// Whether a link looks like an RSS or Atom feed.
bool isFeedLink(const QUrl& url);

} // namespace MediaDownloader

} // namespace qm
