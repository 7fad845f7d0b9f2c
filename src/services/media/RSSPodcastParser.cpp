// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/RSSPodcastParser.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "platform/http/HttpClient.h"
#include "services/media/DownloadError.h"
#include "services/media/RefusedRedirectError.h"
#include "services/media/WebLink.h"
#include "services/media/internal/RssFeedReader.h"

#include <QXmlStreamReader>

namespace qm::MediaDownloader {

namespace {

using namespace std::chrono_literals;

// Fetches a podcast feed and turns its XML into a show title with episodes. The link and each
// redirect are checked before the body is used, then the body is streamed through a feed reader
// that gathers the episodes. A failed check, an error status, broken XML or a feed without
// episodes all end in a DownloadError, so a returned result has at least one episode.
[[noreturn]] void failNotAFeed()
{
    throw DownloadError(localizedFromDefaults(QStringLiteral("This link is not a podcast feed Quillmarsh can read.")));
}

} // namespace

// An empty judge is replaced by the standard local network check, so m_isLocal can be called
// without a test.
RSSPodcastParser::RSSPodcastParser(const HttpClient& client, LocalAddressJudge isLocal)
    : m_client(client)
    , m_isLocal(isLocal ? std::move(isLocal) : LocalAddressJudge(isLocalNetworkLink))
{
}

ChannelMetadata RSSPodcastParser::parse(const QUrl& feed, std::stop_token token) const
{
    if (!isWebLink(feed))
        throw DownloadError(localizedFromDefaults(QStringLiteral("Only web links (http or https) can be downloaded.")));
    HttpRequest request;
    request.url = feed;
    request.headers.set("User-Agent", "Quillmarsh/1.0");
    request.stallTimeout = 60s;
    // The link and the judge are captured by value, so the guard does not depend on this parser or
    // its argument staying alive.
    request.redirectGuard = [feed, isLocal = m_isLocal](const RedirectTarget& target) {
        return mayFollowRedirect(feed, target, isLocal);
    };
    const HttpResponse response = m_client.fetch(request, maximumFeedBytes, token);
    // Runs ahead of the status check so that a refused redirect is not reported as a server error.
    RefusedRedirectError::throwIfLocal(response.refusedRedirect, feed, m_isLocal);
    if (response.status < 200 || response.status > 299)
        throw DownloadError(formatPlaceholders(
            localizedFromDefaults(
                QStringLiteral("The feed's server answered with an error (%d). Check the link, or try again later.")),
            {QString::number(response.status)}));
    // A body past the limit is no feed this application reads.
    if (response.bodyTruncated)
        failNotAFeed();
    return parseFeed(response.body);
}

ChannelMetadata RSSPodcastParser::parseFeed(const QByteArray& body)
{
    QXmlStreamReader xml(body);
    // Names keep their prefix as written, and a prefix the feed never declares is not an error.
    xml.setNamespaceProcessing(false);
    RssFeedReader reader;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // Names are lowered here and at the end tag, so the reader sees matching pairs
            // whatever case the feed uses.
            reader.startElement(xml.qualifiedName().toString().toLower(), xml.attributes());
            break;
        case QXmlStreamReader::EndElement:
            reader.endElement(xml.qualifiedName().toString().toLower());
            break;
        case QXmlStreamReader::Characters:
            reader.characters(xml.text().toString());
            break;
        default:
            break;
        }
    }
    // An error also ends the loop, so this must be tested before the episodes are: a feed cut off
    // midway is refused even if some were already read.
    if (xml.hasError())
        failNotAFeed();
    if (reader.episodes().isEmpty())
        throw DownloadError(localizedFromDefaults(QStringLiteral("This feed has no audio episodes in it.")));
    // A feed without a show title is still accepted, under the fixed name "Podcast".
    return {reader.showTitle().isEmpty() ? QStringLiteral("Podcast") : reader.showTitle(), reader.episodes()};
}

} // namespace qm::MediaDownloader
