// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/RSSPodcastParser.h"

#include "services/FakeHelper.h"
#include "library/UsageTelemetry.h"
#include "platform/UserDefaults.h"
#include "platform/http/HttpClient.h"
#include "services/media/ApplePodcastsResolver.h"
#include "services/media/ChannelListing.h"
#include "services/media/DownloadError.h"
#include "services/media/RefusedRedirectError.h"
#include "support/LoggedText.h"
#include "support/https/HttpsTestServer.h"

#include <QJsonValue>

#include "base/Clock.h"
#include "support/EventLoop.h"
#include "support/SettlingClock.h"

#include <future>

#include <gtest/gtest.h>

namespace qm::MediaDownloader {
namespace {

using test::HttpsTestServer;

void useEnglish()
{
    UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QStringLiteral("en")));
}

std::string failureOf(const QByteArray& body)
{
    try {
        RSSPodcastParser::parseFeed(body);
        return "(no failure)";
    } catch (const DownloadError& error) {
        return error.message().toStdString();
    }
}

TEST(RSSPodcastParser, EpisodesAreItemsWithAnAudioAddress)
{
    const ChannelMetadata feed = RSSPodcastParser::parseFeed(R"(<?xml version="1.0"?>
<RSS><Channel>
  <image><title>Image Title</title></image>
  <title>Show</title>
  <ITEM><title>  First
 line  </title><guid> g-1 </guid>
    <enclosure url="https://cdn.example.org/cover.jpg" type="image/jpeg"/>
    <enclosure url="https://cdn.example.org/1.mp3"/>
  </ITEM>
  <item><title></title>
    <media:content url="https://cdn.example.org/2a.mp3" type="audio/mpeg"/>
    <media:content url="https://cdn.example.org/2b.mp3"/>
    <enclosure url="https://cdn.example.org/2c.m4a" type="Audio/MP4"/>
  </item>
  <item><title>No audio</title><link>https://example.org/page</link></item>
  <item><title>Local</title><enclosure url="file:///etc/passwd" type="audio/mpeg"/></item>
  <item><title>Tom &amp;<![CDATA[ Jerry]]></title><enclosure url="https://cdn.example.org/3.mp3" type="audio/mpeg"/></item>
</Channel></RSS>)");
    // The image block's title closes first inside the channel, so it is the show's title.
    EXPECT_EQ(feed.title, QStringLiteral("Image Title"));
    ASSERT_EQ(feed.videos.size(), 3) << "no audio, and a file: enclosure, give no episode";
    EXPECT_EQ(feed.videos[0], (ChannelVideo{QStringLiteral("g-1"), QStringLiteral("First  line"),
                                            QUrl(QStringLiteral("https://cdn.example.org/1.mp3"))}));
    EXPECT_EQ(feed.videos[1].title, QStringLiteral("Untitled Episode"));
    EXPECT_EQ(feed.videos[1].url, QUrl(QStringLiteral("https://cdn.example.org/2c.m4a"))) << "the last accepted address wins";
    EXPECT_EQ(feed.videos[1].id, QStringLiteral("https://cdn.example.org/2c.m4a"));
    // Text arriving in pieces (here a CDATA section) loses the spaces at the start of a piece.
    EXPECT_EQ(feed.videos[2].title, QStringLiteral("Tom &Jerry"));
}

TEST(RSSPodcastParser, AtomEntriesAndFailures)
{
    useEnglish();
    const ChannelMetadata atom = RSSPodcastParser::parseFeed(R"(<feed xmlns="http://www.w3.org/2005/Atom">
<title>Atom</title><entry><id>urn:x</id><title>E</title>
<link rel="enclosure" href="https://cdn.example.org/e.ogg"/><link rel="alternate" href="https://example.org/e"/>
</entry></feed>)");
    EXPECT_EQ(atom.title, QStringLiteral("Podcast")) << "an Atom feed has no channel title";
    ASSERT_EQ(atom.videos.size(), 1);
    EXPECT_EQ(atom.videos[0].id, QStringLiteral("https://cdn.example.org/e.ogg"));

    EXPECT_EQ(failureOf("<rss><channel><title>x</title><item><title>a</title></item></channel></rss>"),
              "This feed has no audio episodes in it.");
    EXPECT_EQ(failureOf("<html><body><p>not closed</body>"), "This link is not a podcast feed Quillmarsh can read.");
    EXPECT_EQ(failureOf(""), "This link is not a podcast feed Quillmarsh can read.");
}

struct DirectoryFixture {
    HttpsTestServer server;
    HttpClient client{HttpClient::Configuration{server.certificatePem()}};
    ApplePodcastsResolver resolver{client, QUrl(server.origin())};
    DirectoryFixture() { useEnglish(); }

    void answerLookup(const std::string& json) { server.expect("GET", "/lookup", HttpsTestServer::respond(200, json, "application/json")); }
    void answerSearch(const std::string& json) { server.expect("GET", "/search", HttpsTestServer::respond(200, json, "application/json")); }
};

TEST(ApplePodcastsResolver, IdsSlugsAndNames)
{
    struct Case {
        const char* link;
        std::optional<qint64> id;
        std::optional<QString> slug;
    };
    for (const Case& c : {Case{"https://podcasts.apple.com/us/podcast/my-show/id123", 123, QStringLiteral("my-show")},
                          Case{"https://podcasts.apple.com/us/podcast/id0/idabc/id77", 77, QStringLiteral("id0")},
                          Case{"https://podcasts.apple.com/us/podcast", std::nullopt, std::nullopt},
                          Case{"https://podcasts.apple.com/us/Podcast/x", std::nullopt, std::nullopt}}) {
        const QUrl link(QString::fromUtf8(c.link));
        EXPECT_EQ(ApplePodcastsResolver::extractID(link), c.id) << c.link;
        EXPECT_EQ(ApplePodcastsResolver::extractSlug(link), c.slug) << c.link;
    }
    EXPECT_EQ(ApplePodcastsResolver::normalize(QStringLiteral("Rock & Roll: The Show!")), QStringLiteral("rock-and-roll-the-show"));
    EXPECT_EQ(ApplePodcastsResolver::normalize(QStringLiteral("Ünïcode   Talk")), QStringLiteral("ünïcode--talk"));
    EXPECT_TRUE(ApplePodcastsResolver::handles(QUrl(QStringLiteral("https://music.apple.com/x"))));
    EXPECT_FALSE(ApplePodcastsResolver::handles(QUrl(QStringLiteral("https://apple.com/podcasts"))));
}

TEST(ApplePodcastsResolver, AnIdTakesOneLookupAndNoSearch)
{
    DirectoryFixture fixture;
    fixture.answerLookup(R"({"results": [{"feedUrl": "https://feeds.example.org/show.rss", "artistName": "Someone"}]})");
    const qsizetype logged = test::loggedLines().size();
    const auto resolved = fixture.resolver.resolve(
        QUrl(QStringLiteral("https://user:secret@podcasts.apple.com/us/podcast/slug/id42?token=t0p#frag")), {});
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->collectionID, 42);
    EXPECT_EQ(resolved->showTitle, QStringLiteral("Podcast"));
    EXPECT_EQ(resolved->artist, QStringLiteral("Someone"));
    EXPECT_EQ(resolved->feedURL, QUrl(QStringLiteral("https://feeds.example.org/show.rss")));
    EXPECT_EQ(fixture.server.requests("/lookup").at(0).query, "id=42&entity=podcast");
    EXPECT_TRUE(fixture.server.requests("/search").empty());
    // Log lines name the link by scheme, host and path only.
    const QString log = test::loggedLines().mid(logged);
    EXPECT_TRUE(log.contains(QStringLiteral("[Apple] extractID=42 for https://podcasts.apple.com/us/podcast/slug/id42")));
    EXPECT_FALSE(log.contains(QStringLiteral("secret")) || log.contains(QStringLiteral("t0p")) || log.contains(QStringLiteral("frag")));
}

TEST(ApplePodcastsResolver, ASlugIsSearchedThenLookedUp)
{
    DirectoryFixture fixture;
    fixture.answerSearch(R"({"results": [{"collectionId": 1, "trackName": "Other"},
                                         {"collectionId": 2, "collectionName": "Rock & Roll"}]})");
    fixture.answerLookup(R"({"results": [{"collectionName": "Rock & Roll", "feedUrl": "https://f.example/r.xml"}]})");
    const auto resolved = fixture.resolver.resolve(QUrl(QStringLiteral("https://podcasts.apple.com/us/podcast/rock-and-roll")), {});
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->collectionID, 2);
    EXPECT_EQ(resolved->showTitle, QStringLiteral("Rock & Roll"));
    EXPECT_FALSE(resolved->artist);
    EXPECT_EQ(fixture.server.requests("/search").at(0).query, "term=rock%20and%20roll&entity=podcast&limit=5");

    // No match by name: the first result's id.
    DirectoryFixture unmatched;
    unmatched.answerSearch(R"({"results": [{"collectionId": 9, "trackName": "Zzz"}]})");
    EXPECT_EQ(unmatched.resolver.search(QStringLiteral("abc"), {}), 9);
}

TEST(ApplePodcastsResolver, AnythingUnexpectedYieldsNothing)
{
    DirectoryFixture fixture;
    fixture.answerLookup(R"({"results": [{"collectionName": "No feed"}]})");
    EXPECT_FALSE(fixture.resolver.lookup(5, {}));
    fixture.answerLookup(R"({"results": []})");
    EXPECT_FALSE(fixture.resolver.lookup(5, {}));
    fixture.server.expect("GET", "/lookup", HttpsTestServer::respond(500, "oops"));
    EXPECT_FALSE(fixture.resolver.lookup(5, {}));
    fixture.answerSearch(R"({"results": [{"trackName": "abc"}]})");
    EXPECT_FALSE(fixture.resolver.search(QStringLiteral("abc"), {}));
    EXPECT_FALSE(fixture.resolver.resolve(QUrl(QStringLiteral("https://podcasts.apple.com/us/browse")), {}));
    EXPECT_TRUE(test::loggedLines().contains(QStringLiteral("[Apple] extractSlug returned nil for path=/us/browse components=[\"/\", \"us\", \"browse\"]")));
}

TEST(ApplePodcastsResolver, ADirectoryRequestEndsAfterSixtySeconds)
{
    HttpsTestServer server;
    // The answer starts, then stalls for good.
    server.expect("GET", "/lookup", server.serveFile({.data = R"({"results": [{"feedUrl": "https://f.example/x"}]})",
                                                      .contentType = "application/json", .holdAfter = 5}));
    test::SettlingClock clock;
    HttpClient::Configuration configuration{server.certificatePem()};
    configuration.clock = &clock;
    const HttpClient client(configuration);
    const ApplePodcastsResolver resolver(client, QUrl(server.origin()));
    auto lookup = std::async(std::launch::async, [&] { return resolver.lookup(1, {}); });
    ASSERT_TRUE(server.waitUntilHolding());
    clock.advance(std::chrono::seconds(59));
    // The transfer reads the clock once a round: two reads mean it has judged the new time.
    ASSERT_TRUE(QM_PUMP_UNTIL(clock.readsSinceMove() >= 2 || test::hasEnded(lookup)));
    EXPECT_EQ(lookup.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    clock.advance(std::chrono::seconds(2));
    ASSERT_EQ(lookup.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(lookup.get());
    server.release();
}

TEST(ApplePodcastsResolver, AShowIsListedFromItsFeedUnderTheDirectorysName)
{
    DirectoryFixture fixture;
    test::FakeHelper helper;
    const std::string feedUrl = fixture.server.url(QStringLiteral("/feed.xml")).toString().toStdString();
    fixture.answerLookup(R"({"results": [{"collectionName": "Directory Name", "feedUrl": ")" + feedUrl + R"("}]})");
    fixture.server.expect("GET", "/feed.xml",
                          HttpsTestServer::respond(200, R"(<rss><channel><title>Feed Name</title><item><title>A</title>
<enclosure url="https://cdn.example.org/a.mp3" type="audio/mpeg"/></item></channel></rss>)", "application/rss+xml"));
    UsageTelemetry::FailureBox failures;
    const ChannelListing listing(fixture.client, failures, QUrl(fixture.server.origin()));
    const ChannelMetadata show = listing.listChannel(QUrl(QStringLiteral("https://podcasts.apple.com/us/podcast/x/id7")), 500, {});
    EXPECT_EQ(show.title, QStringLiteral("Directory Name"));
    EXPECT_EQ(show.videos.size(), 1);
    EXPECT_TRUE(helper.runs().isEmpty());
}

TEST(RSSPodcastParser, FetchesWithItsOwnNameAndRefusesErrorsAndOversizedBodies)
{
    DirectoryFixture fixture;
    const RSSPodcastParser parser(fixture.client);
    fixture.server.expect("GET", "/missing.rss", HttpsTestServer::respond(404));
    try {
        parser.parse(fixture.server.url(QStringLiteral("/missing.rss")), {});
        ADD_FAILURE() << "a 404 feed was read";
    } catch (const DownloadError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("The feed's server answered with an error (404). Check the link, or try again later."));
    }
    EXPECT_EQ(fixture.server.requests("/missing.rss").at(0).header("User-Agent"), "Quillmarsh/1.0");

    std::string huge = "<rss><channel><title>";
    huge += std::string(RSSPodcastParser::maximumFeedBytes, 'x');
    fixture.server.expect("GET", "/huge.rss", HttpsTestServer::respond(200, huge, "application/rss+xml"));
    try {
        parser.parse(fixture.server.url(QStringLiteral("/huge.rss")), {});
        ADD_FAILURE() << "a feed past the limit was read";
    } catch (const DownloadError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("This link is not a podcast feed Quillmarsh can read."));
    }
}

TEST(RSSPodcastParser, AFeedOnAPublicHostIsNotFollowedOntoThisComputer)
{
    useEnglish();
    DirectoryFixture fixture;
    // 127.0.0.1 plays the public host; "localhost" (the same server) this computer.
    const RSSPodcastParser parser(fixture.client, [](const QUrl& url) { return url.host() == u"localhost"; });
    const std::string inside = "https://localhost:" + std::to_string(fixture.server.port()) + "/private.rss";
    fixture.server.expect("GET", "/moved.rss", HttpsTestServer::redirectTo(inside));
    EXPECT_THROW(parser.parse(fixture.server.url(QStringLiteral("/moved.rss")), {}), RefusedRedirectError);
    EXPECT_TRUE(fixture.server.requests("/private.rss").empty());
}

} // namespace
} // namespace qm::MediaDownloader
