// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/ChannelListing.h"

#include "services/media/helper/HelperLinkArgument.h"
#include "base/text/Graphemes.h"
#include "base/CancellationError.h"
#include "core/Localization.h"
#include "library/UsageTelemetry.h"
#include "platform/process/ChildProcessRunner.h"
#include "services/media/DownloadError.h"
#include "services/media/helper/HelperFailure.h"
#include "services/media/helper/HelperLocation.h"
#include "services/media/helper/HelperLinkRun.h"
#include "services/media/helper/HelperOutput.h"
#include "services/media/MediaExtensions.h"
#include "services/media/WebLink.h"

#include <QFileInfo>

namespace qm::MediaDownloader {

namespace {

// Lists a collection link's title and items, and judges from a link's text alone whether it names
// a collection or a feed. The listing tries the podcast directory, then the feed parser, then the
// helper program. The helper's two streams have separate jobs: item lines come from its output,
// the title from its error text, in the form listingArguments asks for. When the helper fails or
// lists nothing, the link is read once as a feed before the error or the empty list goes back.
constexpr qsizetype shownErrorCharacters = 200;

// Empty pieces do not count: "/name" and "/name/" both give 1, and "/" gives 0.
qsizetype pieceCount(const QString& path)
{
    return path.split(u'/', Qt::SkipEmptyParts).size();
}

} // namespace

ChannelListing::ChannelListing(const HttpClient& client, UsageTelemetry::FailureBox& failures, QUrl podcastDirectory)
    : m_parser(client)
    , m_resolver(client, std::move(podcastDirectory))
    , m_failures(failures)
{
}

// The tabs in the item template are the separators listedItems splits on, so the two must change
// together. The title goes to the error stream to keep it out of the item lines. The "--" ends the
// options, so the link after it cannot be read as one.
QStringList ChannelListing::listingArguments(const QUrl& url, int limit)
{
    return {QStringLiteral("--flat-playlist"), QStringLiteral("--playlist-end"), QString::number(limit),
            QStringLiteral("--print"), QStringLiteral("%(id)s\t%(title)s\t%(webpage_url)s"),
            QStringLiteral("--print-to-file"), QStringLiteral("%(playlist_title,channel,uploader)s"),
            QStringLiteral("/dev/stderr"), QStringLiteral("--no-warnings"), QStringLiteral("--"),
            helperLinkArgument(url)};
}

QList<ChannelVideo> ChannelListing::listedItems(const QString& output)
{
    QList<ChannelVideo> items;
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype first = line.indexOf(u'\t');
        // For "a<TAB>bc<TAB>address" the tabs are at 1 and 4, so the title is the 2 characters
        // from index 2. Everything after the second tab is the address, and a line with fewer than
        // two tabs is skipped.
        const qsizetype second = first < 0 ? -1 : line.indexOf(u'\t', first + 1);
        if (second < 0)
            continue;
        const QUrl address(line.mid(second + 1), QUrl::StrictMode);
        if (!address.isValid() || address.isEmpty())
            continue;
        items.append({line.left(first), line.mid(first + 1, second - first - 1), address});
    }
    return items;
}

QString ChannelListing::collectionTitle(const QString& errorText, const QUrl& url)
{
    for (const QString& line : splitLines(errorText)) {
        const QString lowered = line.toLower();
        if (!lowered.contains(u"warning") && !lowered.contains(u"error") && !line.startsWith(u'['))
            return line;
    }
    return url.host().isEmpty() ? QStringLiteral("Channel") : url.host();
}

ChannelMetadata ChannelListing::listChannel(const QUrl& url, int limit, std::stop_token token,
                                            std::chrono::milliseconds helperLimit) const
{
    if (ApplePodcastsResolver::handles(url)) {
        // A show the directory does not resolve falls through to the feed test and then the
        // helper.
        if (const auto show = m_resolver.resolve(url, token)) {
            // The directory's name of the show wins over the title inside its feed.
            return {show->showTitle, m_parser.parse(show->feedURL, token).videos};
        }
    }
    if (isFeedLink(url))
        return m_parser.parse(url, token);
    return listWithHelper(url, limit, token, helperLimit);
}

// Gives nothing both for a link that cannot be read as a feed and for a feed without episodes, so
// the caller keeps the helper's own result in either case.
std::optional<ChannelMetadata> ChannelListing::feedEpisodes(const QUrl& url, std::stop_token token) const
{
    try {
        ChannelMetadata feed = m_parser.parse(url, token);
        if (!feed.videos.isEmpty())
            return feed;
    } catch (const CancellationError&) {
        // A cancel has to end the whole listing; the catch-all below would turn it into "no feed".
        throw;
    } catch (...) {
        // The link is no readable feed: the helper's answer stands.
    }
    return std::nullopt;
}

ChannelMetadata ChannelListing::listWithHelper(const QUrl& url, int limit, std::stop_token token,
                                               std::chrono::milliseconds helperLimit) const
{
    if (!isWebLink(url))
        throw DownloadError(localizedFromDefaults(QStringLiteral("Only web links (http or https) can be downloaded.")));
    const QString executable = requireHelper({}, token);
    HelperLinkRun helper(url);
    const ChildProcessResult result = helper.run(
        executable, listingArguments(url, limit),
        {.timeLimit = helperLimit, .outputCap = maximumListingOutputBytes, .stopToken = token});
    const QString helperErrors = QString::fromUtf8(result.errors);
    // The exit code is looked at only once the child is known to have exited by itself.
    const bool failed = result.timedOut || result.outputOverflowed || !result.status.exited()
        || result.status.exitCode() != 0;
    if (failed) {
        // Comes before the feed fall-back: when this throws, the link is not tried again as a feed
        // and no failure code is stored.
        helper.throwIfRefused();
        if (auto feed = feedEpisodes(url, token))
            return *feed;
        // A listing stopped at its limit fails as a network time-out does.
        const QString errorText = result.timedOut ? QStringLiteral("timed out")
            : result.outputOverflowed             ? QStringLiteral("the listing was larger than %1 bytes")
                                                    .arg(maximumListingOutputBytes)
                                                  : helperErrors;
        // The code is worked out from the full text; only the message shown is shortened.
        m_failures.store(classifyFailure(errorText));
        throw DownloadError(QStringLiteral("yt-dlp enumeration failed: ") + leadingGraphemes(errorText, shownErrorCharacters));
    }
    const QString title = collectionTitle(helperErrors, url);
    // Output that cannot be decoded counts as an empty listing and so leads to the feed attempt
    // below.
    const QList<ChannelVideo> items = listedItems(decodeChunk(result.output).value_or(QString()));
    if (!items.isEmpty())
        return {title, items};
    if (auto feed = feedEpisodes(url, token))
        return *feed;
    // An empty collection is a valid result here, not an error.
    return {title, {}};
}

bool isFeedLink(const QUrl& url)
{
    const QString path = url.path().toLower();
    // The file extension decides first: a media file inside a "/feed/" folder is a single item,
    // not a feed.
    if (mediaExtensions().contains(QFileInfo(path).suffix()))
        return false;
    if (path.endsWith(u".rss") || path.endsWith(u".xml"))
        return true;
    // Whole path pieces are compared, so "/feeds/show" matches and "/newsfeed" does not.
    for (const QString& component : path.split(u'/', Qt::SkipEmptyParts)) {
        if (component == u"feed" || component == u"feeds" || component == u"rss")
            return true;
    }
    return false;
}

bool isChannelLink(const QUrl& url)
{
    const QString host = url.host().toLower();
    const QString path = url.path();
    const QString query = url.query();
    const auto startsWithAny = [&path](std::initializer_list<const char*> prefixes) {
        return std::any_of(prefixes.begin(), prefixes.end(),
                           [&path](const char* prefix) { return path.startsWith(QLatin1StringView(prefix)); });
    };
    // A link with both "v=" and "list=" names one video within a playlist and is not a collection
    // by its query; "list=" alone is.
    if (host.contains(u"youtube.com")
        && (startsWithAny({"/@", "/c/", "/channel/", "/user/", "/playlist"})
            || (query.contains(u"list=") && !query.contains(u"v="))))
        return true;
    if (host.contains(u"vimeo.com") && (startsWithAny({"/channels/", "/user"}) || pieceCount(path) == 1))
        return true;
    if (host.contains(u"soundcloud.com") && (path.endsWith(u"/tracks") || path.contains(u"/sets/")))
        return true;
    if (host.contains(u"podcasts.apple.com") && path.contains(u"/podcast/") && !query.contains(u"i="))
        return true;
    if (host.contains(u"spotify.com")
        && (path.contains(u"/show/") || path.contains(u"/playlist/") || path.contains(u"/artist/")))
        return true;
    // These hosts are decided here for good. "/name" has one piece and counts as a show, while
    // "/s/1/podcast/rss" has four and counts only because isFeedLink finds the "rss" piece.
    if (host.contains(u"anchor.fm") || host.contains(u"podcasters.spotify.com"))
        return (!path.contains(u"/episodes/") && pieceCount(path) < 3) || isFeedLink(url);
    return isFeedLink(url);
}

} // namespace qm::MediaDownloader
