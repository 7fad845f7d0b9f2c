// SPDX-License-Identifier: GPL-3.0-or-later
// The loopback proxy that holds the link-download helper to the local-network
// rule, spoken to as the helper speaks to a proxy, with two local sites: one
// the judge counts as public, one it counts as the local network.
#include "services/FakeHelper.h"
#include "services/LocalSite.h"
#include "library/UsageTelemetry.h"
#include "platform/UserDefaults.h"
#include "resources/LocalComputeCoordinator.h"
#include "services/media/DownloadError.h"
#include "services/media/HelperAudioExtraction.h"
#include "services/media/HelperNetworkGuard.h"
#include "services/media/LinkProbe.h"
#include "services/media/MediaInputPreparer.h"
#include "services/media/StreamFileName.h"

#include <QJsonValue>

#include <QTcpSocket>

#include <gtest/gtest.h>

namespace qm::MediaDownloader {
namespace {

// Everything the proxy sends back on one connection after `request`, up to
// its close.
QByteArray exchange(const QString& proxy, const QByteArray& request, const QByteArray& thenThroughTunnel = {})
{
    const QUrl address(proxy);
    QTcpSocket socket;
    socket.connectToHost(address.host(), quint16(address.port()));
    if (!socket.waitForConnected(5000))
        return "no connection";
    socket.write(request);
    QByteArray answer;
    if (!thenThroughTunnel.isEmpty()) {
        while (!answer.contains("\r\n\r\n") && socket.waitForReadyRead(5000))
            answer += socket.readAll();
        socket.write(thenThroughTunnel);
    }
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    return answer + socket.readAll();
}

struct TwoSites {
    test::LocalSite publicSite;
    test::LocalSite localSite;
    TwoSites()
    {
        publicSite.add("/page", "text/html", "public page");
        localSite.add("/secret", "text/plain", "local secret");
    }
    // The public site plays a host on the internet; every other address is judged as usual.
    LocalAddressJudge judge() const
    {
        const int publicPort = publicSite.url(QStringLiteral("/")).port();
        return [publicPort](const QUrl& url) { return url.port() != publicPort && isLocalNetworkLink(url); };
    }
    QByteArray hostPort(const test::LocalSite& site) const
    {
        const QUrl url = site.url(QStringLiteral("/"));
        return url.host().toLatin1() + ':' + QByteArray::number(url.port());
    }
};

TEST(HelperNetworkGuard, PassesWhatTheJudgeCountsPublicAndRefusesTheRestNamingIt)
{
    TwoSites sites;
    const QByteArray toPublic = sites.hostPort(sites.publicSite);
    const QByteArray toLocal = sites.hostPort(sites.localSite);
    const struct {
        const char* name;
        QByteArray request;
        QByteArray throughTunnel;
        QByteArray expected;
        bool refused;
    } cases[] = {
        {"a plain request for the public site",
         "GET http://" + toPublic + "/page HTTP/1.1\r\nHost: " + toPublic + "\r\nProxy-Connection: keep-alive\r\n\r\n",
         {}, "public page", false},
        {"a tunnel to the public site",
         "CONNECT " + toPublic + " HTTP/1.1\r\nHost: " + toPublic + "\r\n\r\n",
         "GET /page HTTP/1.1\r\nHost: " + toPublic + "\r\nConnection: close\r\n\r\n", "public page", false},
        {"a plain request for the local site",
         "GET http://" + toLocal + "/secret HTTP/1.1\r\nHost: " + toLocal + "\r\n\r\n", {}, "403 Forbidden", true},
        {"a tunnel to the local site", "CONNECT " + toLocal + " HTTP/1.1\r\n\r\n", "GET /secret HTTP/1.1\r\n\r\n",
         "403 Forbidden", true},
        {"a name that resolves to the local site",
         "GET http://localhost:" + toLocal.mid(toLocal.indexOf(':') + 1) + "/secret HTTP/1.1\r\n\r\n", {},
         "403 Forbidden", true},
        {"a host that does not exist", "CONNECT no-such-host.invalid:443 HTTP/1.1\r\n\r\n", {},
         "502 Name or service not known", false},
        {"a request that names no host", "GET /page HTTP/1.1\r\nHost: " + toPublic + "\r\n\r\n", {},
         "400 Bad Request", false},
        {"a head that is not a request", "\x16\x03\x01 hello\r\n\r\n", {}, "400 Bad Request", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HelperNetworkGuard guard(QUrl(QStringLiteral("https://videos.example/watch")), sites.judge());
        const QStringList arguments = guard.helperArguments();
        ASSERT_EQ(arguments.size(), 2);
        EXPECT_EQ(arguments[0], QStringLiteral("--proxy"));
        const QByteArray answer = exchange(arguments[1], c.request, c.throughTunnel);
        EXPECT_TRUE(answer.contains(c.expected)) << answer.toStdString();
        EXPECT_FALSE(answer.contains("local secret"));
        EXPECT_EQ(guard.refusedTarget().has_value(), c.refused);
    }
}

TEST(HelperNetworkGuard, RefusesByTheAddressItReachesAndNamesTheTargetAsAsked)
{
    TwoSites sites;
    HelperNetworkGuard guard(QUrl(QStringLiteral("https://videos.example/watch")), sites.judge());
    const QString port = QString::number(sites.localSite.url(QStringLiteral("/")).port());
    exchange(guard.helperArguments()[1], "CONNECT localhost:" + port.toLatin1() + " HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(guard.refusedTarget());
    EXPECT_EQ(guard.refusedTarget()->host(), QStringLiteral("localhost"));
    EXPECT_EQ(QString::number(guard.refusedTarget()->port()), port);
}

TEST(HelperNetworkGuard, ALinkOnTheLocalNetworkRunsTheHelperWithoutAProxy)
{
    HelperNetworkGuard guard(QUrl(QStringLiteral("http://192.168.1.20/talk")));
    EXPECT_TRUE(guard.helperArguments().isEmpty());
    EXPECT_FALSE(guard.refusedTarget());
}

// Each way the application runs the helper on a link: a public link's run is
// given the guard's proxy, a link on the local network's is not.
TEST(HelperNetworkGuard, EveryHelperRunOfAPublicLinkGoesThroughIt)
{
    UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QStringLiteral("en")));
    test::FakeHelper helper;
    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    MediaInputPreparer preparer{*coordinator};
    UsageTelemetry::FailureBox failures;
    HelperAudioExtraction extraction{preparer, failures};
    const std::function<void(const QUrl&)> runs[] = {
        [&](const QUrl& link) { EXPECT_THROW(extraction.extractAudio(link, {}, {}, {}), DownloadError); },
        [](const QUrl& link) { EXPECT_THROW(availableFormats(link, {}, {}), DownloadError); },
        [](const QUrl& link) { EXPECT_FALSE(streamFileName(link, {})); },
    };
    for (const auto& run : runs) {
        run(QUrl(QStringLiteral("https://video.example.org/fail")));
        run(QUrl(QStringLiteral("http://192.168.1.20/fail")));
    }
    const QStringList proxies = helper.proxies();
    ASSERT_EQ(proxies.size(), 2 * std::size(runs));
    for (qsizetype i = 0; i < proxies.size(); i += 2) {
        SCOPED_TRACE(i / 2);
        EXPECT_TRUE(proxies[i].startsWith(QStringLiteral("http://127.0.0.1:"))) << proxies[i].toStdString();
        EXPECT_EQ(proxies[i + 1], QStringLiteral("none"));
    }
}

} // namespace
} // namespace qm::MediaDownloader
