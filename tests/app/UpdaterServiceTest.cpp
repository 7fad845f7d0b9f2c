// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/updates/UpdaterService.h"

#include "AppTestSupport.h"
#include "app/updates/AppcastUpdater.h"
#include "app/updates/HttpFeedTransport.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/http/HttpClient.h"
#include "support/EventLoop.h"
#include "support/https/HttpsTestServer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace qm {
namespace {

using FeedState = UpdateFeedState;
using Server = test::HttpsTestServer;
using namespace std::chrono_literals;

// The fixture's build has version 13, so item 12 is old and item 14 is the update shown as "1.4".
// The newest item stands last, and the two give their versions differently, one in elements and
// one in attributes of the enclosure, so a reader that took the first item or knew one form would
// fail.
const std::string appcast = R"(<?xml version="1.0"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
  <channel>
    <title>Quillmarsh</title>
    <item><title>1.2</title><sparkle:version>12</sparkle:version><sparkle:shortVersionString>1.2</sparkle:shortVersionString></item>
    <item><title>1.4</title><enclosure url="https://updates.invalid/q.zip" sparkle:version="14" sparkle:shortVersionString="1.4"/></item>
  </channel>
</rss>)";

// The feed's answer to one method.
Server::Handler feedAnswer(int status, const std::string& body = {})
{
    return Server::respond(status, body, "application/rss+xml");
}

// The requests a server got, as "METHOD /path".
std::vector<std::string> requestLines(const Server& server)
{
    // The lines keep the order of the server's list, so comparing them with an expected list
    // checks the number, order, method and path of the requests together.
    std::vector<std::string> lines;
    for (const auto& request : server.requests())
        lines.push_back(request.method + " " + request.path);
    return lines;
}

// A live feed: the probe's HEAD, then the check's GET of the appcast.
void expectLiveFeed(Server& server, const std::string& body = appcast)
{
    server.expect("HEAD", "/appcast.xml", feedAnswer(200));
    server.expect("GET", "/appcast.xml", feedAnswer(200, body));
}

TEST(UpdateFeedProbe, JudgesTheFeedFromItsHeadAndGetAnswers)
{
    // One row is one probe against a fresh server. Only 404 and 410 mean that nothing is
    // published. 405 and 501 speak about the method and not the feed, so a GET decides: 405 then
    // 204 is live, 405 then 404 is not published, and 405 twice is unreachable.
    struct Case {
        const char* name;
        int head;
        // Set up on the server only when `requests` has a second entry; in the other rows this
        // number is not used.
        int get;
        FeedState expected;
        std::vector<std::string> requests;
    };
    const Case cases[] = {
        {"live", 200, 200, FeedState::live, {"HEAD /feed"}},
        {"HEAD refused, GET fine", 405, 200, FeedState::live, {"HEAD /feed", "GET /feed"}},
        {"HEAD not implemented, GET fine", 501, 204, FeedState::live, {"HEAD /feed", "GET /feed"}},
        {"HEAD refused, GET missing", 405, 404, FeedState::notPublished, {"HEAD /feed", "GET /feed"}},
        {"HEAD refused twice", 405, 405, FeedState::unreachable, {"HEAD /feed", "GET /feed"}},
        {"not found", 404, 200, FeedState::notPublished, {"HEAD /feed"}},
        {"gone", 410, 200, FeedState::notPublished, {"HEAD /feed"}},
        // Passing refusals are not an unpublished feed: they may be retried at once.
        {"unauthorised", 401, 200, FeedState::unreachable, {"HEAD /feed"}},
        {"forbidden", 403, 200, FeedState::unreachable, {"HEAD /feed"}},
        {"request time-out", 408, 200, FeedState::unreachable, {"HEAD /feed"}},
        {"rate limited", 429, 200, FeedState::unreachable, {"HEAD /feed"}},
        {"unavailable", 503, 200, FeedState::unreachable, {"HEAD /feed"}},
        {"not modified", 304, 200, FeedState::unreachable, {"HEAD /feed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Server server;
        server.expect("HEAD", "/feed", feedAnswer(c.head));
        if (c.requests.size() > 1)
            server.expect("GET", "/feed", feedAnswer(c.get));
        // Built from the certificate of this row's server, so the server has to exist first.
        const HttpClient client({server.certificatePem()});
        HttpFeedTransport transport(client);
        EXPECT_EQ(UpdateFeedProbe::probe(server.url(QStringLiteral("/feed")).toString(), transport), c.expected);
        // Also proves that no GET follows a HEAD that settled the matter, as with 200 or 404.
        EXPECT_EQ(requestLines(server), c.requests);
    }
}

TEST(UpdateFeedProbe, NoAnswerIsUnreachableAndABadAddressIsNotPublishedWithoutARequest)
{
    {
        // The server answers only once the probe has given up.
        Server server;
        server.expect("HEAD", "/slow", server.holdBefore(feedAnswer(200)));
        const HttpClient client({server.certificatePem()});
        HttpFeedTransport transport(client);
        // The held answer would be a 200, so a result of unreachable can come only from the 200 ms
        // limit passed here.
        EXPECT_EQ(UpdateFeedProbe::probe(server.url(QStringLiteral("/slow")).toString(), transport, 200ms),
                  FeedState::unreachable);
    }
    // Nothing listens on the port of a server that has stopped.
    QString closedAddress;
    // The address and the certificate are copied out because the server ends with the block below.
    // Its port is then closed, while the address is still well formed.
    QByteArray closedCertificate;
    {
        Server server;
        closedAddress = server.url(QStringLiteral("/feed")).toString();
        closedCertificate = server.certificatePem();
    }
    const HttpClient client({closedCertificate});
    HttpFeedTransport transport(client);
    EXPECT_EQ(UpdateFeedProbe::probe(closedAddress, transport), FeedState::unreachable);

    // No scheme, a scheme other than HTTP, or no host: such an address cannot start to work by
    // itself, so it is judged not published, unlike the closed port above, which may answer later.
    for (const char* address : {"", "not a url", "file:///etc/passwd", "ftp://example.org/feed", "https://"})
        EXPECT_EQ(UpdateFeedProbe::probe(QString::fromLatin1(address), transport), FeedState::notPublished) << address;
}

TEST(UpdateFeedProbe, RedirectsStayOnHttpAndNeverDowngrade)
{
    // The host may change, from a.test to b.test, and plain HTTP may move up to HTTPS. What is
    // refused is the step down from HTTPS and a move to a scheme outside HTTP, here a local file.
    EXPECT_TRUE(HttpFeedTransport::allowsRedirect(QUrl("http://a.test/f"), QUrl("https://b.test/f")));
    EXPECT_TRUE(HttpFeedTransport::allowsRedirect(QUrl("https://a.test/f"), QUrl("https://b.test/f")));
    EXPECT_FALSE(HttpFeedTransport::allowsRedirect(QUrl("https://a.test/f"), QUrl("http://a.test/f")));
    EXPECT_FALSE(HttpFeedTransport::allowsRedirect(QUrl("http://a.test/f"), QUrl("file:///etc/passwd")));
}

// What a service needs from outside: a real HTTPS server, settings in memory, a clock and a list
// of alerts. A service keeps a pointer to `defaults` and callbacks that capture this fixture, so
// it must go first; the tests get that by declaring the fixture before the service.
struct ServiceFixture {
    Server server;
    // Initialised from the server's certificate, so it has to stay below `server`: members are
    // built in the order they are declared.
    HttpClient client{{server.certificatePem()}};
    InMemoryUserDefaults defaults;
    // A fixed start. The service asks for the time through a callback that reads this member at
    // each call, so a test moves the clock by assigning to it.
    QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
    QStringList alerts;

    // Each call makes a new service on the same `defaults`, so a second call stands for a relaunch
    // that finds what the earlier run stored.
    std::unique_ptr<UpdaterService> makeService(const QString& feed, const QString& key = QStringLiteral("pk"))
    {
        UpdaterService::Dependencies dependencies;
        // Version 13 lies between the appcast's 12 and 14, so exactly one of its items is an
        // update.
        dependencies.bundleInfo = QJsonObject{{"SUFeedURL", feed}, {"SUPublicEDKey", key}, {"CFBundleVersion", "13"}};
        dependencies.defaults = &defaults;
        dependencies.transport = std::make_shared<HttpFeedTransport>(client);
        dependencies.now = [this] { return now; };
        // Title and message become two entries, so a single alert gives a list of size 2, with the
        // title first and the message last. The third argument is not recorded.
        dependencies.showAlert = [this](const QString& title, const QString& message, const QString&) {
            alerts << title << message;
        };
        return std::make_unique<UpdaterService>(std::move(dependencies));
    }

    QString feedUrl() const { return server.url(QStringLiteral("/appcast.xml")).toString(); }

    int headRequests() const
    {
        // Kept in one local so that begin() and end() belong to the same list.
        const auto all = server.requests();
        return int(std::count_if(all.begin(), all.end(), [](const auto& r) { return r.method == "HEAD"; }));
    }
};

TEST(UpdaterService, AConfiguredBuildNeedsARealFeedAndKey)
{
    // A default QJsonValue is null and stands for a field that is left out, which is a different
    // case from an empty text. The example.com rows differ only in capitals, so the host has to be
    // compared without regard to case.
    const std::tuple<const char*, QJsonValue, QJsonValue, bool> cases[] = {
        {"configured", "https://updates.quillmarsh.app/appcast.xml", "pk", true},
        {"example feed", "https://example.com/appcast.xml", "pk", false},
        {"example feed in capitals", "https://EXAMPLE.COM/appcast.xml", "pk", false},
        {"empty feed", "", "pk", false},
        {"feed not text", 5, "pk", false},
        {"no key", "https://updates.quillmarsh.app/appcast.xml", QJsonValue(), false},
        {"empty key", "https://updates.quillmarsh.app/appcast.xml", "", false},
        {"placeholder key", "https://updates.quillmarsh.app/appcast.xml", UpdaterService::publicKeyPlaceholder, false},
    };
    for (const auto& [name, feed, key, configured] : cases) {
        QJsonObject info{{"SUFeedURL", feed}};
        // Null keeps the field out of the object altogether; the row with the empty key still
        // inserts its empty text.
        if (!key.isUndefined() && !key.isNull())
            info.insert(QStringLiteral("SUPublicEDKey"), key);
        EXPECT_EQ(UpdaterService::isConfigured(info), configured) << name;
    }
}

TEST(UpdaterService, AnUnconfiguredBuildDoesNothing)
{
    ServiceFixture fixture;
    auto service = fixture.makeService(QStringLiteral("https://example.com/appcast.xml"));
    service->checkForUpdates();
    EXPECT_FALSE(service->isChecking());
    service->activate();
    // Activation completes even though there is nothing to check; the missing controller is what
    // marks the build as unconfigured.
    EXPECT_EQ(service->activationState(), UpdaterService::ActivationState::active);
    EXPECT_EQ(service->controller(), nullptr);
    service->checkForUpdates();
    // Lets queued work run first, so a check started by mistake would show in the expectations
    // below.
    test::drainMainThread();
    EXPECT_FALSE(service->canCheckForUpdates());
    EXPECT_FALSE(service->isChecking());
    EXPECT_EQ(service->statusLine(), QStringLiteral("Updates are not available for this build yet."));
}

TEST(UpdaterService, TwoQuickChecksSendOneProbeAndALiveFeedIsChecked)
{
    ServiceFixture fixture;
    expectLiveFeed(fixture.server);
    // A mark from one second after the epoch is far older than a day, so it does not disable the
    // check. It is there to be removed: its absence at the end shows that a live result clears it.
    fixture.defaults.setNumber(QLatin1String(UpdaterService::feedNotPublishedAtKey), 1.0);
    auto service = fixture.makeService(fixture.feedUrl());
    service->checkForUpdates();
    EXPECT_FALSE(service->isChecking()) << "nothing happens before activation";

    service->activate();
    ASSERT_TRUE(service->canCheckForUpdates());
    EXPECT_EQ(service->statusLine(), QStringLiteral("Automatic checks are off — check whenever you want."));
    service->checkForUpdates();
    // No events are pumped since the first call, so that check is still under way and this one
    // must be ignored, not queued. The single HEAD counted below proves it.
    service->checkForUpdates();
    EXPECT_TRUE(service->isChecking());
    EXPECT_EQ(service->status(), QStringLiteral("Checking for updates…"));

    ASSERT_TRUE(QM_PUMP_UNTIL(!service->isChecking()));
    EXPECT_EQ(fixture.headRequests(), 1);
    EXPECT_EQ(service->feedState(), FeedState::live);
    // Both the probe and the check are over here: the probe set the state to live, and the check
    // compared 14 with the build's 13.
    EXPECT_EQ(service->status(), QStringLiteral("Update available: 1.4"));
    EXPECT_EQ(service->statusLine(), QStringLiteral("Update available: 1.4"));
    EXPECT_FALSE(fixture.defaults.contains(QLatin1String(UpdaterService::feedNotPublishedAtKey)));
    EXPECT_TRUE(fixture.alerts.isEmpty());
    // Waited for on its own, since the end of a check and the moment when the next may start need
    // not fall together.
    EXPECT_TRUE(QM_PUMP_UNTIL(service->canCheckForUpdates()));
}

TEST(UpdaterService, ReportsUpToDateAndAbortedChecks)
{
    // Version 13 equals the build's own, and equal means up to date. The other two rows pass the
    // probe and fail afterwards, one on XML that is never closed and one on the status of the GET.
    const std::tuple<const char*, int, std::string, const char*> cases[] = {
        {"newest is older", 200,
         R"(<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel><item><sparkle:version>13</sparkle:version></item></channel></rss>)",
         "You're up to date."},
        {"feed broken", 200, "<rss><channel><item>", "Couldn't check for updates."},
        {"feed fails on GET", 500, "", "Couldn't check for updates."},
    };
    for (const auto& [name, getStatus, body, status] : cases) {
        SCOPED_TRACE(name);
        ServiceFixture fixture;
        // The HEAD succeeds in each row, so the outcome rests on the GET alone.
        fixture.server.expect("HEAD", "/appcast.xml", feedAnswer(200));
        fixture.server.expect("GET", "/appcast.xml", feedAnswer(getStatus, body));
        auto service = fixture.makeService(fixture.feedUrl());
        service->activate();
        service->checkForUpdates();
        ASSERT_TRUE(QM_PUMP_UNTIL(!service->isChecking()));
        EXPECT_EQ(service->status(), QString::fromUtf8(status));
    }
}

TEST(UpdaterService, AnUnpublishedFeedIsRememberedForADay)
{
    ServiceFixture fixture;
    // One probe only: the relaunches within and after the day send nothing.
    fixture.server.expect("HEAD", "/appcast.xml", feedAnswer(404));
    auto service = fixture.makeService(fixture.feedUrl());
    service->activate();
    service->checkForUpdates();
    ASSERT_TRUE(QM_PUMP_UNTIL(!service->isChecking()));

    EXPECT_EQ(service->feedState(), FeedState::notPublished);
    EXPECT_FALSE(service->canCheckForUpdates());
    EXPECT_EQ(service->statusLine(), QStringLiteral("Updates are not available for this build yet."));
    // The mark is the fixture's clock in whole seconds, not the real time, so it can be compared
    // exactly.
    EXPECT_EQ(fixture.defaults.number(QLatin1String(UpdaterService::feedNotPublishedAtKey)),
              double(fixture.now.toSecsSinceEpoch()));
    // The alert may come after the check is marked as ended, so it gets its own wait.
    ASSERT_TRUE(QM_PUMP_UNTIL(!fixture.alerts.isEmpty()));
    EXPECT_EQ(fixture.alerts.first(), QStringLiteral("No updates yet"));
    EXPECT_TRUE(fixture.alerts.last().startsWith(QStringLiteral("This version has no published update yet.")));

    // A relaunch within the day starts with the check disabled; after it, enabled again.
    fixture.now = fixture.now.addSecs(23 * 3600);
    // The new service knows of the earlier result only through the mark in the shared `defaults`:
    // 23 hours old, it still counts, and no request is needed to disable the check.
    auto relaunched = fixture.makeService(fixture.feedUrl());
    relaunched->activate();
    EXPECT_EQ(relaunched->feedState(), FeedState::notPublished);
    EXPECT_FALSE(relaunched->canCheckForUpdates());
    EXPECT_EQ(relaunched->statusLine(), QStringLiteral("Updates are not available for this build yet."));

    // 23 and 2 hours make 25 since the mark, past the day it holds. The state starts as unknown,
    // so the feed may be probed again.
    fixture.now = fixture.now.addSecs(2 * 3600);
    auto later = fixture.makeService(fixture.feedUrl());
    later->activate();
    EXPECT_EQ(later->feedState(), FeedState::unknown);
    EXPECT_TRUE(later->canCheckForUpdates());
}

TEST(UpdaterService, AnUnreachableFeedCanBeCheckedAgainAtOnce)
{
    ServiceFixture fixture;
    // 429 is a passing refusal: it gives an alert but leaves no mark, and the check stays enabled.
    fixture.server.expect("HEAD", "/appcast.xml", feedAnswer(429));
    auto service = fixture.makeService(fixture.feedUrl());
    service->activate();
    service->checkForUpdates();
    ASSERT_TRUE(QM_PUMP_UNTIL(!service->isChecking()));

    EXPECT_EQ(service->feedState(), FeedState::unreachable);
    EXPECT_EQ(service->status(), QStringLiteral("Couldn't reach the update server."));
    EXPECT_EQ(service->statusLine(), QStringLiteral("Couldn't reach the update server."));
    EXPECT_TRUE(service->canCheckForUpdates());
    EXPECT_FALSE(fixture.defaults.contains(QLatin1String(UpdaterService::feedNotPublishedAtKey)));
    // Two entries are one alert, its title and its message.
    ASSERT_TRUE(QM_PUMP_UNTIL(fixture.alerts.size() == 2));
    EXPECT_EQ(fixture.alerts, (QStringList{"Couldn't reach the update server.",
                                           "Check your internet connection and try again."}));

    expectLiveFeed(fixture.server);
    // The same service checks again with the clock unmoved, so neither a relaunch nor a waiting
    // time stands between the two checks.
    service->checkForUpdates();
    ASSERT_TRUE(QM_PUMP_UNTIL(!service->isChecking()));
    EXPECT_EQ(service->feedState(), FeedState::live);
}

TEST(UpdaterService, RemembersOnlyRecentPastResults)
{
    const QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
    const double nowSeconds = double(now.toSecsSinceEpoch());
    // The limit itself is outside: 3,600 s counts as recent, 86,400 s no longer does. A mark 60 s
    // ahead is ignored as well, so a clock that was set back cannot keep the check disabled.
    const std::tuple<const char*, QJsonValue, bool> cases[] = {
        {"just now", nowSeconds, true},
        {"an hour ago", nowSeconds - 3600, true},
        {"a day ago", nowSeconds - 86'400, false},
        {"in the future", nowSeconds + 60, false},
        {"not a number", QStringLiteral("yesterday"), false},
    };
    for (const auto& [name, stored, recent] : cases) {
        InMemoryUserDefaults defaults;
        // Stored as a raw value, since setNumber() could not put the text of the last row there.
        defaults.setValue(QLatin1String(UpdaterService::feedNotPublishedAtKey), stored);
        EXPECT_EQ(UpdaterService::wasFoundUnpublishedRecently(defaults, now), recent) << name;
    }
    EXPECT_FALSE(UpdaterService::wasFoundUnpublishedRecently(InMemoryUserDefaults(), now));
}

TEST(UpdaterService, AResultArrivingAfterTheServiceIsGoneIsDropped)
{
    ServiceFixture fixture;
    // A 404 is the telling answer here: had it been handled, it would have left both an alert and
    // a mark, and their absence is checked at the end.
    fixture.server.expect("HEAD", "/appcast.xml", fixture.server.holdBefore(feedAnswer(404)));
    auto service = fixture.makeService(fixture.feedUrl());
    service->activate();
    service->checkForUpdates();
    // The request must have reached the server before the service goes; otherwise there might be
    // no probe in flight and the test would prove nothing.
    ASSERT_TRUE(fixture.server.waitUntilHolding());
    // Going, the service drains its pool: the probe is told to stop and waited for.
    service.reset();
    // Released only now, so the answer cannot have come while the service still existed.
    fixture.server.release();
    // Its result, if it had one, has nobody to reach.
    test::drainMainThread();
    EXPECT_EQ(fixture.headRequests(), 1);
    EXPECT_TRUE(fixture.alerts.isEmpty());
    EXPECT_FALSE(fixture.defaults.contains(QLatin1String(UpdaterService::feedNotPublishedAtKey)));
}

TEST(UpdaterService, AProbeInFlightEndsWhenTheServiceGoesAway)
{
    // The feed answers only when the test lets it; dropping the service must
    // end the request at once so that quitting is never held up by a check.
    ServiceFixture fixture;
    fixture.server.expect("HEAD", "/appcast.xml", fixture.server.holdBefore(feedAnswer(200)));
    auto service = fixture.makeService(fixture.feedUrl());
    service->activate();
    service->checkForUpdates();
    ASSERT_TRUE(fixture.server.waitUntilHolding());
    QElapsedTimer going;
    going.start();
    service.reset();
    // The server is not released before this point, so the reset cannot have returned thanks to an
    // answer. The bound leaves room for a slow machine but not for waiting out a request.
    EXPECT_LT(going.elapsed(), 2500) << "the held request ends when the service goes";
    test::drainMainThread();
    EXPECT_TRUE(fixture.alerts.isEmpty());
}

} // namespace
} // namespace qm
