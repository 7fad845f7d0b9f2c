// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeepSearchCheckModel.h"
#include "base/WorkPool.h"

#include "core/settings/AppSettings.h"
#include "support/https/HttpsTestServer.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/http/HttpClient.h"
#include "support/EventLoop.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <mutex>

namespace qm {
namespace {

using namespace test;

// Runs the Deep Search health check against a local HTTPS server and checks the line, the state
// and the request that result. The fixture joins a real HTTP client, settings held in memory and a
// work pool, and points the stored address at the server. A test registers the expected request,
// calls run(), which waits for the model's changed signal, and then reads health() and
// stateText(). Member order matters: the model goes first, then the pool, and only then what
// running checks may still use.
struct DeepSearchFixture {
    DeepSearchFixture()
    {
        // The loopback server's own certificate; nothing else is trusted.
        client = std::make_shared<HttpClient>(HttpClient::Configuration{server.certificatePem()});
        check = std::make_unique<DeepSearchCheckModel>(work, settings, [client = client](const HttpRequest& request) {
            return client->fetch(request, 64 * 1024);
        });
        settings.setDeepSearchURL(server.origin());
    }
    void setKey(const QString& key)
    {
        // The key is read back until it matches, so that a check started afterwards is sure to
        // find it.
        settings.setDeepSearchAPIKey(key);
        EXPECT_TRUE(pumpUntil([&] { return settings.deepSearchAPIKey() == key; }));
    }
    // Runs one check to its end.
    void run()
    {
        // Connected before the check starts, so even an answer given at once is counted. The
        // connection fires a single time, so each run adds one to the counter and later signals
        // cannot end a later run early.
        int before = ended;
        QObject::connect(check.get(), &DeepSearchCheckModel::changed, check.get(), [this] { ++ended; },
                         Qt::SingleShotConnection);
        check->check();
        EXPECT_TRUE(pumpUntil([&] { return ended > before; }));
    }

    HttpsTestServer server;
    std::shared_ptr<HttpClient> client;
    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    AppSettings settings{defaults, keychain};
    // Drains before the settings and the server go.
    WorkPool work;
    std::unique_ptr<DeepSearchCheckModel> check;
    int ended = 0;
};

TEST(DeepSearchCheck, HealthAnswersBecomeTheirLinesAndDots)
{
    struct Case {
        const char* what;
        int status;
        std::string body;
        bool names;
        // 1 means running, 0 means not running or not ready, and -1 is what the model reports
        // until a first check has ended.
        int health;
        const char* line;
    };
    // The rows cover the order of the rules. "degraded" beats a named model, "model" beats "llm"
    // (m1 and l1 give "Running · m1"), and a body that is not JSON still counts as running when
    // the status is 200. Turning names off also swaps the bare "HTTP 503" for the plain hint.
    const Case cases[] = {
        {"llm named, names on", 200, R"({"llm":"qwen3:8b"})", true, 1, "Running · qwen3:8b"},
        {"llm named, names off", 200, R"({"llm":"qwen3:8b"})", false, 1, "Running"},
        {"model wins over llm", 200, R"({"model":"m1","llm":"l1"})", true, 1, "Running · m1"},
        {"degraded, whatever the model", 200, R"({"status":"degraded","model":"m1"})", true, 0,
         "Running, but its local AI is not ready"},
        {"503, names on", 503, "busy", true, 0, "HTTP 503"},
        {"503, names off", 503, "busy", false, 0, "Not running — start with `deepsearch serve`"},
        {"not JSON", 200, "OK", true, 1, "Running"},
    };
    for (const Case& c : cases) {
        DeepSearchFixture f;
        f.settings.setShowModelNames(c.names);
        EXPECT_EQ(f.check->health(), -1) << "no check has ended yet";
        // Registered before the run, because the server treats a request it does not expect as a
        // failure.
        f.server.expect("GET", "/health", HttpsTestServer::respond(c.status, c.body, "application/json"));
        f.run();
        EXPECT_EQ(f.check->health(), c.health) << c.what;
        EXPECT_EQ(f.check->stateText(), QString::fromUtf8(c.line)) << c.what;
    }
}

TEST(DeepSearchCheck, NoServerAndNoAddressReadAsNotRunningAndInvalid)
{
    DeepSearchFixture f;
    // Listening lets the system pick a free port; closing it again leaves an address where nothing
    // answers.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    f.settings.setDeepSearchURL(QStringLiteral("http://127.0.0.1:%1").arg(port));
    f.run();
    EXPECT_EQ(f.check->health(), 0);
    EXPECT_EQ(f.check->stateText(), u"Not running — start with `deepsearch serve`"_qs);

    f.settings.setDeepSearchURL(u"not a url"_qs);
    f.check->check(); // answered at once, with no request
    EXPECT_EQ(f.check->stateText(), u"Invalid URL"_qs);
    EXPECT_EQ(f.check->health(), 0);
    // Neither address used so far belongs to the test server, so it must not have been contacted
    // at all.
    EXPECT_TRUE(f.server.requests().empty());

    // An empty address probes the default one.
    EXPECT_EQ(DeepSearchCheckModel::healthRequest(f.check->defaultAddress(), {})->url,
              QUrl(u"http://127.0.0.1:8099/health"_qs));
}

TEST(DeepSearchCheck, TheKeyGoesOnlyToLoopbackOrHttpsAndNoRedirectIsFollowed)
{
    DeepSearchFixture f;
    f.setKey(u"s3cret"_qs);
    f.server.expect("GET", "/health", HttpsTestServer::respond(200, "{}"));
    f.run();
    ASSERT_EQ(f.server.requests("/health").size(), 1u);
    EXPECT_EQ(f.server.requests("/health").front().header("X-API-Key"), "s3cret");
    EXPECT_EQ(f.check->keyWarning(), QString());

    // A redirect elsewhere is the answer itself: the server sees no second
    // request (an unexpected one would fail the test).
    f.server.expect("GET", "/health", HttpsTestServer::redirectTo(f.server.origin().toStdString() + "/elsewhere"));
    f.run();
    // The redirect is not a healthy answer, so the state drops from the earlier 1 to 0.
    EXPECT_EQ(f.check->health(), 0);

    // Plain http to another computer: checked without the key, with a warning.
    std::mutex seenMutex;
    // Filled by the fetch function on a pool thread and read by the test, hence the mutex. Both
    // are declared before the pool, so they outlive its work.
    std::vector<HttpRequest> seen;
    WorkPool work;
    DeepSearchCheckModel remote(work, f.settings, [&](const HttpRequest& request) {
        std::lock_guard lock(seenMutex);
        seen.push_back(request);
        HttpResponse response;
        response.status = 200;
        return response;
    });
    // The key stored at the start is still set, so its absence from the request below is due to
    // this address alone.
    f.settings.setDeepSearchURL(u"http://research.example.net:8099"_qs);
    EXPECT_FALSE(remote.keyWarning().isEmpty());
    remote.check();
    // This model is new and starts at -1, so any other value means its first check has ended.
    ASSERT_TRUE(pumpUntil([&] { return remote.health() != -1; }));
    std::lock_guard lock(seenMutex);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().url, QUrl(u"http://research.example.net:8099/health"_qs));
    EXPECT_FALSE(seen.front().headers.contains("X-API-Key"));
    EXPECT_FALSE(seen.front().redirectGuard) << "no redirect is ever followed";
    EXPECT_EQ(seen.front().totalTimeout, std::chrono::milliseconds(3000));

    struct Address {
        const char* url;
        bool carries;
    };
    // Over https any host may get the key; over http only this computer may, by name or by IPv4 or
    // IPv6 loopback address. A local network address does not qualify. The last row is a host name
    // that merely begins with "127.", so comparing the start of the text would give the wrong
    // answer.
    const Address addresses[] = {{"https://research.example.net", true}, {"http://localhost:8099", true},
                                 {"http://[::1]:8099", true},            {"http://127.0.0.1", true},
                                 {"http://192.168.1.5:8099", false},     {"http://127.evil.example", false}};
    for (const Address& a : addresses)
        EXPECT_EQ(DeepSearchCheckModel::mayCarryKey(QUrl(QString::fromLatin1(a.url))), a.carries) << a.url;
}

} // namespace
} // namespace qm
