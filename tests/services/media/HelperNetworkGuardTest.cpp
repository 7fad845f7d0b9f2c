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
#include "base/LocalAddress.h"
#include "services/media/HelperNetworkGuard.h"
#include "services/media/LinkProbe.h"
#include "services/media/MediaInputPreparer.h"
#include "services/media/StreamFileName.h"

#include <QJsonValue>

#include <QHostInfo>
#include <QProcess>
#include <QTcpSocket>

#include <algorithm>
#include <unistd.h>

#include <gtest/gtest.h>

namespace qm::MediaDownloader {
namespace {

// The Proxy-Authorization header a helper given `proxy` sends.
QByteArray credentialsOf(const QString& proxy)
{
    const QUrl address(proxy);
    return "Proxy-Authorization: Basic " + (address.userName() + u':' + address.password()).toUtf8().toBase64() + "\r\n";
}

// `request` with the proxy's credentials after its first line, as the helper
// sends it.
QByteArray withCredentials(const QString& proxy, QByteArray request)
{
    const qsizetype firstLine = request.indexOf("\r\n");
    if (firstLine >= 0)
        request.insert(firstLine + 2, credentialsOf(proxy));
    return request;
}

// Everything the proxy sends back on one connection after `request` (as is,
// or with the helper's credentials), up to its close.
QByteArray exchange(const QString& proxy, const QByteArray& request, const QByteArray& thenThroughTunnel = {},
                    bool credentials = true)
{
    const QUrl address(proxy);
    QTcpSocket socket;
    socket.connectToHost(address.host(), quint16(address.port()));
    if (!socket.waitForConnected(5000))
        return "no connection";
    socket.write(credentials ? withCredentials(proxy, request) : request);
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
        {"a head past the bound that arrives in one piece",
         "GET http://" + toPublic + "/page HTTP/1.1\r\nHost: " + toPublic + "\r\nX-Filler: "
             + QByteArray(100 * 1024, 'a') + "\r\n\r\n",
         {}, "431 Request Header Fields Too Large", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HelperNetworkGuard guard(QUrl(QStringLiteral("https://videos.example/watch")), sites.judge());
        const QStringList arguments = guard.helperArguments();
        ASSERT_EQ(arguments.size(), 2);
        EXPECT_EQ(arguments[0], QStringLiteral("--proxy"));
        const QByteArray answer = exchange(arguments[1], c.request, c.throughTunnel);
        EXPECT_FALSE(answer.contains("public page") && c.refused);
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
    HelperNetworkGuard byName(QUrl(QStringLiteral("http://localhost:8080/talk")));
    EXPECT_TRUE(byName.helperArguments().isEmpty());
}

// A name under "localhost" is judged by the addresses it has, not by its
// name: one that has none here (or a public one) gets the guard.
TEST(HelperNetworkGuard, ANameUnderLocalhostIsJudgedByItsAddresses)
{
    const QString name = QStringLiteral("quillmarsh-guard-test.localhost");
    const QHostInfo found = QHostInfo::fromName(name);
    const bool allLocal = found.error() == QHostInfo::NoError && !found.addresses().isEmpty()
        && std::ranges::all_of(found.addresses(), [](const QHostAddress& a) { return isLocalNetworkHost(a.toString()); });
    HelperNetworkGuard guard(QUrl(QStringLiteral("http://") + name + QStringLiteral("/talk")));
    EXPECT_EQ(guard.helperArguments().isEmpty(), allLocal) << (allLocal ? "local addresses" : "no or public addresses");
}

// The proxy serves its own run's helper only: a request without the run's
// credentials, or with another run's, is answered 407 and reaches nothing.
TEST(HelperNetworkGuard, ARequestWithoutThisRunsCredentialsIsRefusedAndReachesNothing)
{
    TwoSites sites;
    const QByteArray toPublic = sites.hostPort(sites.publicSite);
    const QByteArray request = "GET http://" + toPublic + "/page HTTP/1.1\r\nHost: " + toPublic + "\r\n\r\n";
    HelperNetworkGuard guard(QUrl(QStringLiteral("https://videos.example/watch")), sites.judge());
    HelperNetworkGuard another(QUrl(QStringLiteral("https://videos.example/watch")), sites.judge());
    const QString proxy = guard.helperArguments()[1];
    const QString anothersProxy = another.helperArguments()[1];
    ASSERT_TRUE(proxy.startsWith(QStringLiteral("http://token:")));
    EXPECT_NE(QUrl(proxy).password(), QUrl(anothersProxy).password()) << "a secret of each run";
    const QByteArray withOthers
        = "GET http://" + toPublic + "/page HTTP/1.1\r\n" + credentialsOf(anothersProxy) + "\r\n";
    const QByteArray connect = "CONNECT " + toPublic + " HTTP/1.1\r\n\r\n";
    for (const QByteArray& refused : {request, withOthers, connect}) {
        const QByteArray answer = exchange(proxy, refused, {}, false);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 407 Proxy Authentication Required")) << answer.toStdString();
        EXPECT_TRUE(answer.contains("Proxy-Authenticate: Basic")) << answer.toStdString();
        EXPECT_FALSE(answer.contains("public page"));
    }
    EXPECT_TRUE(exchange(proxy, request).contains("public page"));
    EXPECT_FALSE(guard.refusedTarget());
}

// At most the cap of connections is open at once (the rest are closed as
// they arrive), and a connection that says nothing, or goes quiet after its
// request, is closed after its time: no local process holds the
// application's descriptors through the proxy.
TEST(HelperNetworkGuard, ConnectionsAreCappedAndQuietOnesClosed)
{
    TwoSites sites;
    HelperNetworkGuard guard(QUrl(QStringLiteral("https://videos.example/watch")), sites.judge(),
                             {.maximumConnections = 3,
                              .headTimeout = std::chrono::milliseconds(300),
                              .idleTimeout = std::chrono::milliseconds(300)});
    const QUrl proxy(guard.helperArguments()[1]);
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < 5; ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        sockets.back()->connectToHost(proxy.host(), quint16(proxy.port()));
        ASSERT_TRUE(sockets.back()->waitForConnected(5000));
    }
    // The two past the cap are closed by the proxy before anything is sent.
    for (int i = 3; i < 5; ++i) {
        EXPECT_FALSE(sockets[std::size_t(i)]->waitForReadyRead(5000) && sockets[std::size_t(i)]->bytesAvailable() > 0);
        EXPECT_EQ(sockets[std::size_t(i)]->state(), QAbstractSocket::UnconnectedState) << i;
    }
    // The three within it say nothing and are answered 408, then closed.
    for (int i = 0; i < 3; ++i) {
        QByteArray answer;
        while (sockets[std::size_t(i)]->waitForReadyRead(5000))
            answer += sockets[std::size_t(i)]->readAll();
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 408")) << i << ": " << answer.toStdString();
    }
    // Room again: a whole request passes, and a tunnel left quiet is closed.
    const QByteArray toPublic = sites.hostPort(sites.publicSite);
    EXPECT_TRUE(exchange(proxy.toString(), "GET http://" + toPublic + "/page HTTP/1.1\r\nHost: " + toPublic + "\r\n\r\n")
                    .contains("public page"));
    QElapsedTimer quiet;
    quiet.start();
    const QByteArray tunnel = exchange(proxy.toString(), "CONNECT " + toPublic + " HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(tunnel.startsWith("HTTP/1.1 200 Connection established")) << tunnel.toStdString();
    // Closed by the proxy, not left to the reader's own 5 s wait.
    EXPECT_LT(quiet.elapsed(), 4000);
}

// A connection from another user's socket is closed at once, credentials or
// not: the loopback port is open to every account on the computer.
TEST(HelperNetworkGuard, AnotherUsersConnectionIsClosedAtOnce)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "connecting as another user needs root";
    TwoSites sites;
    HelperNetworkGuard guard(QUrl(QStringLiteral("https://videos.example/watch")), sites.judge());
    const QString proxy = guard.helperArguments()[1];
    const QByteArray toPublic = sites.hostPort(sites.publicSite);
    const QByteArray request
        = withCredentials(proxy, "GET http://" + toPublic + "/page HTTP/1.1\r\nHost: " + toPublic + "\r\n\r\n");
    const QString client = QStringLiteral(
        "import socket,sys\ns=socket.create_connection(('127.0.0.1',%1))\nd=b''\ntry:\n"
        "  s.sendall(sys.stdin.buffer.read())\n  while True:\n    c=s.recv(65536)\n    if not c: break\n    d+=c\n"
        "except ConnectionError:\n  pass\nsys.stdout.buffer.write(d)\n")
                               .arg(QUrl(proxy).port());
    QProcess nobody;
    nobody.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                             QStringLiteral("--clear-groups"), QStringLiteral("/usr/bin/python3"),
                                             QStringLiteral("-c"), client});
    ASSERT_TRUE(nobody.waitForStarted());
    nobody.write(request);
    nobody.closeWriteChannel();
    ASSERT_TRUE(nobody.waitForFinished(20000));
    EXPECT_EQ(nobody.exitCode(), 0) << nobody.readAllStandardError().toStdString();
    EXPECT_FALSE(nobody.readAllStandardOutput().contains("public page"));
    // This user's own request still passes.
    EXPECT_TRUE(exchange(proxy, "GET http://" + toPublic + "/page HTTP/1.1\r\nHost: " + toPublic + "\r\n\r\n")
                    .contains("public page"));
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
        EXPECT_TRUE(QUrl(proxies[i]).host() == QStringLiteral("127.0.0.1") && !QUrl(proxies[i]).password().isEmpty())
            << proxies[i].toStdString();
        EXPECT_EQ(proxies[i + 1], QStringLiteral("none"));
    }
}

} // namespace
} // namespace qm::MediaDownloader
