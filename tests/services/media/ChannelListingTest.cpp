// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/ChannelListing.h"

#include "services/FakeHelper.h"
#include "library/UsageTelemetry.h"
#include "platform/UserDefaults.h"
#include "platform/http/HttpClient.h"
#include "services/media/DownloadError.h"
#include "support/https/HttpsTestServer.h"

#include <QJsonValue>

#include <gtest/gtest.h>

namespace qm::MediaDownloader {
namespace {

using test::HttpsTestServer;

// The answer comes from host, path and query, without a request, so it can be given before
// anything is fetched.
TEST(ChannelListing, CollectionLinksAreToldFromTheLinkAlone)
{
    struct Case {
        const char* link;
        bool channel;
    };
    // Many rows are near pairs that differ in one detail. A v= beside list= makes a YouTube link a
    // single video, i= turns an Apple show into one episode, and a second path part after the
    // Vimeo number makes it no collection. The feed ending matches in either case, and a link
    // without a host is judged by its path.
    for (const Case& c : {
             Case{"https://www.youtube.com/@someone", true},
             Case{"https://m.youtube.com/c/name", true},
             Case{"https://www.youtube.com/playlist?list=PL1", true},
             Case{"https://www.youtube.com/watch?v=abc&list=PL1", false},
             Case{"https://www.youtube.com/results?list=PL1", true},
             Case{"https://www.youtube.com/watch?v=abc", false},
             Case{"https://vimeo.com/123456", true},
             Case{"https://vimeo.com/channels/staff", true},
             Case{"https://vimeo.com/123/456", false},
             Case{"https://soundcloud.com/artist/tracks", true},
             Case{"https://soundcloud.com/artist/sets/album", true},
             Case{"https://soundcloud.com/artist/song", false},
             Case{"https://podcasts.apple.com/us/podcast/show/id123", true},
             Case{"https://podcasts.apple.com/us/podcast/show/id123?i=1000", false},
             Case{"https://open.spotify.com/show/abc", true},
             Case{"https://podcasters.spotify.com/pod/show/name", true},
             Case{"https://anchor.fm/name/", true},
             Case{"https://anchor.fm/name/episodes/ep-1", false},
             Case{"https://anchor.fm/name/a/b", false},
             Case{"https://anchor.fm/s/123/podcast/rss", true},
             Case{"https://example.org/show/feed", true},
             Case{"https://example.org/feed/episode.mp3", false},
             Case{"https://example.org/podcast.RSS", true},
             Case{"https://example.org/episode", false},
             Case{"/local/feeds/x", true},
         }) {
        EXPECT_EQ(isChannelLink(QUrl(QString::fromUtf8(c.link))), c.channel) << c.link;
    }
}

TEST(ChannelListing, HelperOutputGivesItemsAndTheCollectionTitle)
{
    const QList<ChannelVideo> items = ChannelListing::listedItems(
        QStringLiteral("a1\tFirst\thttps://v.example/a1\nonly\ttwo\n\nid\t\thttps://v.example/x\n"
                       "t\tlater tabs stay in the address\thttps://v.example/y\tz\n"
                       "a1\tAgain\thttps://v.example/a1\nz\tbad\thttp://[bad\n"));
    // Fatal, because the checks below index into the list.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], (ChannelVideo{QStringLiteral("a1"), QStringLiteral("First"), QUrl(QStringLiteral("https://v.example/a1"))}));
    EXPECT_EQ(items[1].title, QString()) << "an empty title is accepted";
    EXPECT_EQ(items[2].title, QStringLiteral("Again")) << "repeats are kept";

    const QUrl link(QStringLiteral("https://www.example.org/c"));
    // Lines that open with a bracketed tag or a warning are passed over, so the title is found
    // among the helper's other messages.
    EXPECT_EQ(ChannelListing::collectionTitle(QStringLiteral("[tab] page\nWARNING: x\nMy Channel\n"), link),
              QStringLiteral("My Channel"));
    // Lines starting with "error" in either case are taken for messages, even if they could be
    // titles. With nothing left the link's host stands in, and for a link without a host the word
    // "Channel".
    EXPECT_EQ(ChannelListing::collectionTitle(QStringLiteral("Error Rock\nerror FM\n"), link),
              QStringLiteral("www.example.org"));
    EXPECT_EQ(ChannelListing::collectionTitle(QString(), QUrl(QStringLiteral("/x"))), QStringLiteral("Channel"));
    // Items go to standard output as id, title and address, the order listedItems() splits them
    // in, while the title goes to standard error. The "--" keeps a link that starts with a dash
    // from being read as an option.
    EXPECT_EQ(ChannelListing::listingArguments(link, 500),
              (QStringList{QStringLiteral("--flat-playlist"), QStringLiteral("--playlist-end"), QStringLiteral("500"),
                           QStringLiteral("--print"), QStringLiteral("%(id)s\t%(title)s\t%(webpage_url)s"),
                           QStringLiteral("--print-to-file"), QStringLiteral("%(playlist_title,channel,uploader)s"),
                           QStringLiteral("/dev/stderr"), QStringLiteral("--no-warnings"), QStringLiteral("--"),
                           link.toString()}));
}

// One episode with an enclosure, so a listing taken from this feed has exactly one video.
const char* feedBody = R"(<?xml version="1.0"?><rss><channel><title>Feed Title</title>
<item><title>Ep</title><enclosure url="https://cdn.example.org/ep.mp3" type="audio/mpeg"/></item>
</channel></rss>)";

// The member order matters: the client needs the server's certificate, and the listing takes the
// client, the failure box and the server's origin. Destruction runs in reverse, so the listing
// goes before what it was given.
struct ListingFixture {
    HttpsTestServer server;
    HttpClient client{HttpClient::Configuration{server.certificatePem()}};
    UsageTelemetry::FailureBox failures;
    ChannelListing listing{client, failures, QUrl(server.origin())};
    test::FakeHelper helper;

    ListingFixture()
    {
        // Failure texts are compared word for word below, so the language is fixed first.
        UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QStringLiteral("en")));
    }
    // Turns the outcome into a string, so an unexpected success shows as "(no failure)" in the
    // comparison. An exception of another type passes through and fails the test.
    std::string failureOf(const QUrl& url, std::chrono::milliseconds limit = listingLimit)
    {
        try {
            listing.listChannel(url, 500, {}, limit);
            return "(no failure)";
        } catch (const DownloadError& error) {
            return error.message().toStdString();
        }
    }
};

// The helper is tried first; the link is read as a feed when the helper fails or lists nothing.
// The server's replies decide how that second attempt ends.
TEST(ChannelListing, TheHelperListsAndTheFeedReaderStandsIn)
{
    ListingFixture fixture;
    // No reply is registered for this path, since a listing that holds items needs no feed.
    const ChannelMetadata listed = fixture.listing.listChannel(fixture.server.url(QStringLiteral("/c/list")), 500, {});
    EXPECT_EQ(listed.title, QStringLiteral("My Channel"));
    ASSERT_EQ(listed.videos.size(), 2);
    EXPECT_EQ(listed.videos[1].title, QStringLiteral("Second"));

    // A failed listing of a link that is no feed fails with the start of the error text.
    fixture.server.expect("GET", "/c/listfail", HttpsTestServer::respond(404));
    // The error text is quoted as it came, including the progress and warning lines that
    // collectionTitle() would pass over.
    EXPECT_EQ(fixture.failureOf(fixture.server.url(QStringLiteral("/c/listfail"))),
              "yt-dlp enumeration failed: [youtube:tab] Downloading page\nWARNING: slow\nMy Channel\n");
    EXPECT_EQ(fixture.failures.take(), QStringLiteral("ytdlp.failed"));

    // An empty listing of a link that turns out to be a feed gives the feed's episodes.
    fixture.server.expect("GET", "/c/empty", HttpsTestServer::respond(200, feedBody, "application/rss+xml"));
    // The title comes from the feed as well, not from the helper's output.
    const ChannelMetadata fromFeed = fixture.listing.listChannel(fixture.server.url(QStringLiteral("/c/empty")), 500, {});
    EXPECT_EQ(fromFeed.title, QStringLiteral("Feed Title"));
    EXPECT_EQ(fromFeed.videos.size(), 1);

    // A helper that never stops listing is stopped at the output limit.
    fixture.server.expect("GET", "/c/flood", HttpsTestServer::respond(404));
    // The limit is 64 * 1024 * 1024 bytes, or 64 MiB.
    EXPECT_EQ(fixture.failureOf(fixture.server.url(QStringLiteral("/c/flood"))),
              "yt-dlp enumeration failed: the listing was larger than 67108864 bytes");

    // A listing that runs past its limit fails as timed out.
    fixture.server.expect("GET", "/c/sleep", HttpsTestServer::respond(500));
    // The 300 ms replace the default limit to keep the test short.
    EXPECT_EQ(fixture.failureOf(fixture.server.url(QStringLiteral("/c/sleep")), std::chrono::milliseconds(300)),
              "yt-dlp enumeration failed: timed out");
    // A timeout is recorded as a network failure, unlike the plain "ytdlp.failed" above.
    EXPECT_EQ(fixture.failures.take(), QStringLiteral("ytdlp.network"));
}

// Unlike /c/listfail, the helper here succeeds with no items, so the 404 from the feed attempt is
// no failure: the result is an empty list titled with the host.
TEST(ChannelListing, AnEmptyListingOfANonFeedIsNoErrorAndAnUnresolvedShowReachesTheHelper)
{
    ListingFixture fixture;
    fixture.server.expect("GET", "/c/empty", HttpsTestServer::respond(404));
    const ChannelMetadata empty = fixture.listing.listChannel(fixture.server.url(QStringLiteral("/c/empty")), 500, {});
    EXPECT_EQ(empty.title, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(empty.videos.isEmpty());

    // No id and no slug: the directory is never asked, and the helper lists the link.
    const ChannelMetadata listed
        = fixture.listing.listChannel(QUrl(QStringLiteral("https://podcasts.apple.com/us/browse/list")), 3, {});
    EXPECT_EQ(listed.videos.size(), 2);
    // The caller's maximum of 3 becomes the --playlist-end value. The space at the end of the
    // prefix keeps 30 from matching.
    EXPECT_TRUE(fixture.helper.runs().last().startsWith(QStringLiteral("--flat-playlist --playlist-end 3 ")));
}

// The .rss ending is enough to choose the feed reader, so the helper's record of runs stays empty.
TEST(ChannelListing, FeedLinksAndShowsNeverStartTheHelper)
{
    ListingFixture fixture;
    fixture.server.expect("GET", "/show.rss", HttpsTestServer::respond(200, feedBody, "application/rss+xml"));
    EXPECT_EQ(fixture.listing.listChannel(fixture.server.url(QStringLiteral("/show.rss")), 1, {}).title,
              QStringLiteral("Feed Title"));
    EXPECT_TRUE(fixture.helper.runs().isEmpty());
}

TEST(ChannelListing, ALongErrorIsCutAtTwoHundredVisibleCharacters)
{
    ListingFixture fixture;
    fixture.server.expect("GET", "/longfail", HttpsTestServer::respond(404));
    const std::string message = fixture.failureOf(fixture.server.url(QStringLiteral("/longfail")));
    // An "e" with a combining accent is two UTF-16 units but one visible character. The kept text
    // is therefore 400 units long; a cut at 200 units would leave just 100 characters.
    EXPECT_EQ(QString::fromStdString(message),
              QStringLiteral("yt-dlp enumeration failed: ") + (QStringLiteral("e") + QChar(0x0301)).repeated(200));
    EXPECT_EQ(fixture.failures.take(), QStringLiteral("ytdlp.failed"));
}

} // namespace
} // namespace qm::MediaDownloader
