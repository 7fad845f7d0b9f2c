// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/http/HttpClient.h"

#include "base/CancellationError.h"
#include "base/Clock.h"
#include "platform/http/FileDescriptorSink.h"
#include "platform/http/HttpError.h"
#include "support/https/HttpsTestServer.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <thread>
#include <unistd.h>

namespace qm {
namespace {

using test::HttpsTestServer;
using test::ServedFile;
using namespace std::chrono_literals;

// Gives the same bytes for the same size, so served and expected data can be made separately. The
// i / 251 term keeps blocks of 256 from being equal: index 0 gives 0, index 256 gives 1. Lost or
// shifted blocks thus show up in a comparison.
std::string patternBytes(std::size_t size)
{
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = char((i * 7 + i / 251) & 0xff);
    return data;
}

// Copies by length, since the pattern contains zero bytes at which a plain C string would end.
QByteArray bytes(const std::string& text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

class HttpClientTest : public ::testing::Test {
protected:
    // Builds a new client on each call, trusting the certificate of this fixture's server; without
    // it the handshake fails.
    HttpClient client() const { return HttpClient({server.certificatePem()}); }

    // Leaves the method at its default, which the server sees as GET; a test that posts sets the
    // method itself.
    HttpRequest get(const QString& path) const
    {
        HttpRequest request;
        request.url = server.url(path);
        return request;
    }

    // Only HttpError is caught, so any other exception fails the test by itself. A fetch that
    // succeeds is recorded as a failure and still returns a kind, because gtest's fatal assertions
    // cannot be used in a function that returns a value.
    HttpError::Kind failureOf(const HttpRequest& request, const HttpClient& httpClient) const
    {
        try {
            httpClient.fetch(request, 1 << 20);
        } catch (const HttpError& error) {
            return error.kind();
        }
        ADD_FAILURE() << "the exchange did not fail";
        return HttpError::Kind::Other;
    }

    // gtest constructs the fixture anew for each test, so recorded requests never carry over from
    // one test to the next.
    HttpsTestServer server;
};

TEST_F(HttpClientTest, FetchReturnsStatusHeadersAndBodyAndSendsTheRequestHeaders)
{
    // Expectations go by path alone; the query is recorded separately and checked below.
    server.expect("GET", "/file", HttpsTestServer::respond(201, "hello", "application/x-test"));
    HttpRequest request = get("/file?x=1");
    request.headers.set("Accept-Encoding", "identity");
    request.headers.set("X-Goog-Api-Key", "k");

    const HttpResponse response = client().fetch(request, 1024);

    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, "hello");
    // Asked for in lower case on purpose, as HTTP header names do not depend on case.
    EXPECT_EQ(response.headers.value("content-type"), QByteArray("application/x-test"));
    EXPECT_EQ(response.contentLength, 5);
    EXPECT_EQ(response.url, server.url("/file?x=1"));
    const auto recorded = server.requests("/file");
    // Must be fatal, because the lines below index the first record.
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].query, "x=1");
    EXPECT_EQ(recorded[0].header("Accept-Encoding"), "identity");
    EXPECT_EQ(recorded[0].header("X-Goog-Api-Key"), "k");
    // The request sets no such header, so the client has to supply it.
    EXPECT_EQ(recorded[0].header("User-Agent"), "Quillmarsh");
}

TEST_F(HttpClientTest, ServerStatusesAreResponsesNotErrors)
{
    for (int status : {206, 301, 404, 500}) {
        SCOPED_TRACE(status);
        server.expect("GET", "/status", HttpsTestServer::respond(status, "x"));
        // Even the 301 comes back as it is, since the request has no redirect guard.
        EXPECT_EQ(client().fetch(get("/status"), 16).status, status);
    }
}

TEST_F(HttpClientTest, BodiesArePassedOnUndecoded)
{
    // A server that labels its bytes as compressed must not have them inflated:
    // pack files are verified byte for byte.
    const std::string raw = "\x1f\x8b not really gzip";
    // The body starts with gzip's two magic bytes but is no valid gzip stream, so a client that
    // obeyed the header would fail or change it. The text is captured by value because the handler
    // runs on the server's side.
    server.expect("GET", "/raw", [raw](const httplib::Request&, httplib::Response& response) {
        response.set_content(raw, "application/octet-stream");
        response.set_header("Content-Encoding", "gzip");
    });
    EXPECT_EQ(client().fetch(get("/raw"), 1024).body, bytes(raw));
}

TEST_F(HttpClientTest, FetchKeepsBodiesUpToTheLimitAndTruncatesLongerOnes)
{
    const std::string body = patternBytes(65536);
    server.expect("GET", "/body", HttpsTestServer::respond(200, body)).times(2);

    // A body of exactly the limit is complete; only a byte beyond it counts as truncation.
    const HttpResponse exact = client().fetch(get("/body"), 65536);
    EXPECT_FALSE(exact.bodyTruncated);
    EXPECT_EQ(exact.body, bytes(body));

    // One byte too few: the fetch still succeeds, keeps the first 65535 bytes and sets the flag.
    const HttpResponse over = client().fetch(get("/body"), 65535);
    EXPECT_TRUE(over.bodyTruncated);
    EXPECT_EQ(over.body.size(), 65535);
}

TEST_F(HttpClientTest, CertificatesAreAlwaysVerified)
{
    // No request reaches the server: the handshake fails first.
    HttpClient systemTrust;
    // This client was given no extra certificate, so it has no reason to accept the test server's
    // own.
    EXPECT_EQ(failureOf(get("/never"), systemTrust), HttpError::Kind::SecureConnectionFailed);

    // Trusting another server's certificate does not make this one trusted.
    HttpsTestServer other;
    EXPECT_EQ(failureOf(get("/never"), HttpClient({other.certificatePem()})), HttpError::Kind::SecureConnectionFailed);
}

TEST_F(HttpClientTest, MalformedRequestsAreRefusedBeforeAnythingIsSent)
{
    // A line break inside a value would end that header and begin another, here "Injected: yes"; a
    // colon or space would change where the name ends.
    const struct {
        const char* name;
        QString url;
        QByteArray headerName;
        QByteArray headerValue;
    } cases[] = {
        {"header value with a line break", "/x", "X-Key", "a\r\nInjected: yes"},
        {"header value with a bare line feed", "/x", "X-Key", "a\nb"},
        {"header name with a colon", "/x", "X-Key: b", "c"},
        {"header name with a space", "/x", "X Key", "c"},
        {"file address", "file:///etc/passwd", {}, {}},
        {"ftp address", "ftp://127.0.0.1/x", {}, {}},
        {"address without host", "https:///x", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Entries starting with a slash are paths on the test server, so only their header is
        // wrong; the others are whole addresses and set no header.
        HttpRequest request = c.url.startsWith('/') ? get(c.url) : HttpRequest{};
        if (!c.url.startsWith('/'))
            request.url = QUrl(c.url);
        if (!c.headerName.isEmpty())
            request.headers.add(c.headerName, c.headerValue);
        EXPECT_EQ(failureOf(request, client()), HttpError::Kind::InvalidRequest);
    }
    // The error kind alone would not show that nothing was sent, so the server's record is checked
    // after all the cases.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClientTest, AClosedPortCannotBeConnected)
{
    int port = 0;
    {
        // The server lives only in this block: it picks a port, and once it is destroyed nothing
        // listens there.
        HttpsTestServer closed;
        port = closed.port();
    }
    HttpRequest request;
    request.url = QUrl(QStringLiteral("https://127.0.0.1:%1/x").arg(port));
    EXPECT_EQ(failureOf(request, client()), HttpError::Kind::CannotConnect);
}

TEST_F(HttpClientTest, RedirectsGoHopByHopToTheGuard)
{
    struct Case {
        const char* name;
        bool withGuard;
        bool allow;
        int expectedStatus;
        bool expectRefused;
    };
    const Case cases[] = {
        {"without a guard the redirect is the answer", false, false, 302, false},
        {"an accepted hop is followed", true, true, 200, false},
        {"a refused hop ends with the redirect response", true, false, 302, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A relative Location is resolved against the address that answered.
        server.expect("GET", "/from", HttpsTestServer::redirectTo("/dir/to?q=1"));
        // The target is registered only for the case that should reach it.
        if (c.expectedStatus == 200)
            server.expect("GET", "/dir/to", HttpsTestServer::respond(200, "target"));
        std::vector<QUrl> offered;
        HttpRequest request = get("/from");
        if (c.withGuard) {
            // The guard captures locals by reference, which holds because fetch returns before
            // this round of the loop ends.
            request.redirectGuard = [&](const QUrl& target) {
                offered.push_back(target);
                return c.allow;
            };
        }

        const HttpResponse response = client().fetch(request, 1024);

        EXPECT_EQ(response.status, c.expectedStatus);
        if (c.withGuard) {
            // The guard is asked once per hop and sees the full address, resolved against /from
            // and with its query, not the raw Location text.
            ASSERT_EQ(offered.size(), 1u);
            EXPECT_EQ(offered[0], server.url("/dir/to?q=1"));
        }
        // Without a guard the 302 is a plain answer and this stays empty; it is filled only when a
        // guard said no.
        EXPECT_EQ(response.refusedRedirect.has_value(), c.expectRefused);
        if (c.expectRefused) {
            EXPECT_EQ(*response.refusedRedirect, server.url("/dir/to?q=1"));
        }
        if (c.expectedStatus == 200) {
            EXPECT_EQ(response.body, "target");
            EXPECT_EQ(response.url, server.url("/dir/to?q=1"));
        }
    }
}

TEST_F(HttpClientTest, ARedirectLoopEndsAfterTheHopLimit)
{
    // Four requests: the first one plus the three redirects allowed below. The fourth redirect
    // response exceeds the limit and ends the exchange.
    server.expect("GET", "/loop", HttpsTestServer::redirectTo("/loop")).times(4);
    HttpRequest request = get("/loop");
    request.maxRedirects = 3;
    request.redirectGuard = [](const QUrl&) { return true; };
    EXPECT_EQ(failureOf(request, client()), HttpError::Kind::TooManyRedirects);
}

TEST_F(HttpClientTest, CredentialsDoNotFollowARedirectToAnotherOrigin)
{
    HttpsTestServer other;
    server.expect("GET", "/same", HttpsTestServer::redirectTo("/same-target"));
    server.expect("GET", "/same-target", HttpsTestServer::respond(200));
    // The Location has to be absolute here, since a relative one would stay on the first server.
    server.expect("GET", "/cross", HttpsTestServer::redirectTo(other.url("/cross-target").toString().toStdString()));
    other.expect("GET", "/cross-target", HttpsTestServer::respond(200));
    // One client trusts both servers' certificates.
    const HttpClient both({server.certificatePem() + other.certificatePem()});

    for (const char* path : {"/same", "/cross"}) {
        HttpRequest request = get(path);
        request.headers.set("Authorization", "Bearer secret");
        request.headers.set("Range", "bytes=10-");
        request.redirectGuard = [](const QUrl&) { return true; };
        EXPECT_EQ(both.fetch(request, 16).status, 200);
    }

    // Within one origin the credentials are kept, so the target can still authorise the request.
    EXPECT_EQ(server.requests("/same-target").at(0).header("Authorization"), "Bearer secret");
    const auto crossed = other.requests("/cross-target").at(0);
    EXPECT_EQ(crossed.header("Authorization"), "");
    // Only the credentials are dropped. Losing Range as well would make a resumed download start
    // again from byte 0 after moving to another host.
    EXPECT_EQ(crossed.header("Range"), "bytes=10-");
}

TEST_F(HttpClientTest, SeeOtherTurnsAPostIntoAGet)
{
    server.expect("POST", "/submit", HttpsTestServer::redirectTo("/result", 303));
    // Registered for GET only, so a repeated POST would not match it.
    server.expect("GET", "/result", HttpsTestServer::respond(200, "done"));
    HttpRequest request = get("/submit");
    request.method = "POST";
    request.body = "payload";
    request.headers.set("Content-Type", "text/plain");
    request.redirectGuard = [](const QUrl&) { return true; };
    EXPECT_EQ(client().fetch(request, 16).body, "done");
    EXPECT_EQ(server.requests("/submit").at(0).header("Content-Type"), "text/plain");
}

TEST_F(HttpClientTest, StreamsTheBodyIntoAFileDescriptorWithRanges)
{
    // The size is odd, 3145745 bytes, so the halves differ: 1572872 bytes are written first and
    // 1572873 are left to fetch.
    const std::string data = patternBytes(3 * 1024 * 1024 + 17);
    server.expect("GET", "/pack.bin", server.serveFile({.data = data})).times(2);
    QTemporaryDir dir;
    const QString path = dir.filePath("pack.bin");
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);

    // The first half, then the rest with "Range: bytes=<half>-" appended.
    const std::size_t half = data.size() / 2;
    // Writing through the same descriptor leaves its position at the half, which is where the sink
    // then goes on.
    FileDescriptorSink::writeAll(fd, data.data(), qsizetype(half));
    HttpRequest request = get("/pack.bin");
    request.setRangeFrom(qint64(half));
    FileDescriptorSink sink(fd);
    const HttpResponse response = client().send(request, sink);
    ::close(fd);

    EXPECT_EQ(response.status, 206);
    // The last position in Content-Range is inclusive, hence size - 1: "bytes
    // 1572872-3145744/3145745".
    EXPECT_EQ(response.headers.value("Content-Range"),
              QByteArray("bytes " + QByteArray::number(qulonglong(half)) + "-" + QByteArray::number(qulonglong(data.size() - 1)) + "/"
                         + QByteArray::number(qulonglong(data.size()))));
    // The sink counts only what it wrote itself, not the half already in the file.
    EXPECT_EQ(sink.bytesWritten(), qint64(data.size() - half));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of data.
    EXPECT_TRUE(file.readAll() == bytes(data));

    // The whole file in one go, without a body held in memory by the client.
    const int whole = ::open(QFile::encodeName(dir.filePath("whole.bin")).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    FileDescriptorSink wholeSink(whole);
    EXPECT_EQ(client().send(get("/pack.bin"), wholeSink).status, 200);
    ::close(whole);
    EXPECT_EQ(wholeSink.bytesWritten(), qint64(data.size()));
}

TEST_F(HttpClientTest, ASinkEndsTheExchangeByRefusalOrByThrowing)
{
    const std::string data = patternBytes(1024 * 1024);
    server.expect("GET", "/big", server.serveFile({.data = data})).times(2);

    // A limit refuses the piece that would cross it; nothing past it is written.
    QTemporaryDir dir;
    const int fd = ::open(QFile::encodeName(dir.filePath("capped")).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    FileDescriptorSink capped(fd, 1000);
    const HttpResponse response = client().send(get("/big"), capped);
    ::close(fd);
    // A refusal is no error: send returns normally and says who ended the exchange.
    EXPECT_TRUE(response.endedBySink);
    EXPECT_TRUE(capped.exceededLimit());
    // Not exactly 1000, because the crossing piece is refused whole. If the first piece is already
    // larger than the limit, nothing is written at all.
    EXPECT_LE(capped.bytesWritten(), 1000);
    EXPECT_EQ(QFileInfo(dir.filePath("capped")).size(), capped.bytesWritten());

    // What a sink throws comes out of send unchanged.
    struct Throwing : HttpResponseSink {
        // Accepts the response so that the body starts and the exception comes from onData.
        bool onResponse(const HttpResponse&) override { return true; }
        bool onData(const char*, qsizetype) override { throw std::logic_error("disk full"); }
    } throwing;
    // std::logic_error is not an HttpError, so this also shows that send does not translate it.
    EXPECT_THROW(client().send(get("/big"), throwing), std::logic_error);
}

TEST_F(HttpClientTest, ABodyCutShortIsALostConnection)
{
    server.expect("GET", "/cut", server.serveFile({.data = patternBytes(200000), .cutAfter = 100000}));
    QTemporaryDir dir;
    const int fd = ::open(QFile::encodeName(dir.filePath("cut")).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    FileDescriptorSink sink(fd);
    try {
        client().send(get("/cut"), sink);
        // Returning normally would pass off half a file as a whole one.
        ADD_FAILURE() << "a cut body was accepted";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::ConnectionLost);
    }
    ::close(fd);
    // The bytes that came before the cut have reached the sink, so a caller can resume from this
    // count.
    EXPECT_EQ(sink.bytesWritten(), 100000);
}

TEST_F(HttpClientTest, StoppingTheTokenEndsAStalledTransferPromptly)
{
    server.expect("GET", "/held", server.serveFile({.data = patternBytes(100000), .holdAfter = 5000}));
    std::stop_source stop;
    // send blocks while the server holds the transfer, so it runs on its own thread and the test
    // can stop it from here.
    auto transfer = std::async(std::launch::async, [&] {
        QTemporaryDir dir;
        const int fd = ::open(QFile::encodeName(dir.filePath("held")).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        FileDescriptorSink sink(fd);
        // send is expected to throw, so the descriptor is closed by a destructor and not by a line
        // after the call.
        struct Close {
            int fd;
            ~Close() { ::close(fd); }
        } closeLater{fd};
        client().send(get("/held"), sink, stop.get_token());
    });
    // Waiting until the server holds makes sure the stop hits a running transfer and not one that
    // has yet to begin.
    ASSERT_TRUE(server.waitUntilHolding());
    stop.request_stop();
    // The server sends nothing more by itself, so finishing within five seconds can only come from
    // the stop.
    ASSERT_EQ(transfer.wait_for(5s), std::future_status::ready) << "cancellation was not prompt";
    // get() rethrows on this thread what send threw on the other.
    EXPECT_THROW(transfer.get(), CancellationError);
}

TEST_F(HttpClientTest, AlreadyStoppedTokenSendsNothing)
{
    std::stop_source stop;
    stop.request_stop();
    // The stop comes before the call, so the token has to be checked before any connection is
    // made.
    EXPECT_THROW(client().fetch(get("/x"), 16, stop.get_token()), CancellationError);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClientTest, StallAndTotalTimeLimitsFollowTheInjectedClock)
{
    struct Case {
        const char* name;
        std::chrono::milliseconds stall;
        std::optional<std::chrono::milliseconds> total;
        std::chrono::milliseconds advance;
    };
    // Each case moves time one second past the limit it tests. In the second the stall limit is an
    // hour, so only the total limit of 30 s can end the transfer.
    const Case cases[] = {
        {"stall limit", 120s, std::nullopt, 121s},
        {"total limit", 3600s, 30s, 31s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpsTestServer slow;
        slow.expect("GET", "/slow", slow.serveFile({.data = patternBytes(50000), .holdAfter = 1000}));
        // Moves only through advance(), so two minutes pass without waiting. The client keeps a
        // pointer to it, so it is declared first and outlives the client.
        ManualClock clock;
        HttpClient::Configuration configuration{slow.certificatePem()};
        configuration.clock = &clock;
        const HttpClient slowClient(configuration);
        HttpRequest request;
        request.url = slow.url("/slow");
        request.stallTimeout = c.stall;
        request.totalTimeout = c.total;

        // Time moves only once the client has taken in the bytes sent before the stall.
        struct FirstBytes : HttpResponseSink {
            std::promise<void> arrived;
            bool signalled = false;
            bool onResponse(const HttpResponse&) override { return true; }
            bool onData(const char*, qsizetype) override
            {
                // A promise can be set only once and a second set_value would throw, while onData
                // may run for several pieces. The exchange returns false on the first call alone.
                if (!std::exchange(signalled, true))
                    arrived.set_value();
                return true;
            }
        } sink;
        // Taken before the transfer starts, so this thread does not touch the promise while the
        // other may be setting it.
        auto arrived = sink.arrived.get_future();
        auto transfer = std::async(std::launch::async, [&] { return slowClient.send(request, sink); });
        ASSERT_EQ(arrived.wait_for(5s), std::future_status::ready);
        // Moved any earlier, the jump could come before the client starts measuring, and no limit
        // would be passed.
        clock.advance(c.advance);
        ASSERT_EQ(transfer.wait_for(5s), std::future_status::ready);
        try {
            transfer.get();
            ADD_FAILURE() << "no time-out";
        } catch (const HttpError& error) {
            EXPECT_EQ(error.kind(), HttpError::Kind::TimedOut);
        }
    }
}

TEST_F(HttpClientTest, ErrorsCarryAPlainUserMessage)
{
    const HttpError error(HttpError::Kind::TimedOut, QStringLiteral("Timeout was reached"));
    // The message follows from the kind, while the text passed in stays available as the detail
    // and is kept out of what the user reads.
    EXPECT_EQ(error.message(), QStringLiteral("The request timed out."));
    EXPECT_STREQ(error.what(), "The request timed out.");
    EXPECT_EQ(error.detail(), QStringLiteral("Timeout was reached"));
}

} // namespace
} // namespace qm
