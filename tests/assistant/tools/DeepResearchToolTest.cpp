// SPDX-License-Identifier: GPL-3.0-or-later
// The deep research tool against a local service: the one request it sends,
// where its key may go, and how the service's answers become results.
#include "assistant/tools/DeepResearchTool.h"
#include "assistant/tools/computer/ComputerToolError.h"
#include "base/CancellationError.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpError.h"
#include "support/https/HttpsTestServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <mutex>
#include <thread>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Sends deep research questions to a local HTTPS server, or to a hand-written transport where only
// the request matters, and checks the address, headers and body sent as well as the report or
// error that comes back. `LocalService` supplies the tool's dependencies for the server cases, and
// `failureOf` turns a thrown tool error into text that can be compared. This printer stands in the
// global namespace because googletest finds it by argument-dependent lookup on QString; without
// it, failed comparisons would not show readable text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace qm {
namespace {

using test::HttpsTestServer;
namespace Tool = DeepResearchTool;

AssistantToolCall researchCall(std::map<QString, QString> args)
{
    return {u"deep_research"_qs, std::move(args)};
}

// Dependencies that send through a client trusting the test server.
struct LocalService {
    // Declared before the client, whose initializer reads this server's certificate. Members are
    // initialised in declaration order, so swapping the two would read an unbuilt server.
    HttpsTestServer server;
    HttpClient client{HttpClient::Configuration{server.certificatePem(), "Quillmarsh", nullptr}};
    QString key;

    // The lambdas for key and transport capture `this`, so the service must outlive the returned
    // dependencies. The key is read when the tool asks for it, so a test may set it after
    // construction.
    Tool::Dependencies dependencies(const QString& base)
    {
        return {[base] { return base; }, [this] { return key; },
                [this](const HttpRequest& request, std::stop_token token) {
                    return client.fetch(request, Tool::replyLimit, token);
                }};
    }
    // Passes an empty stop token, which can never request a stop. The cancellation test calls the
    // tool directly for that reason.
    QString run(std::map<QString, QString> args)
    {
        return Tool::runDeepResearch(researchCall(std::move(args)), dependencies(server.origin()), {});
    }
};

// Catches only the tool's own error type; any other exception leaves the function and fails the
// test. If nothing is thrown, the empty text matches none of the expected messages.
QString failureOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const ComputerToolError& error) {
        return error.errorDescription();
    }
    return {};
}

TEST(DeepResearchToolTest, PostsTheQuestionAndReturnsTheReportWithUsedSources)
{
    LocalService service;
    service.key = u"k-123"_qs;
    std::string body;
    // The handler runs on a thread of the server, while the test reads `body` on its own, so both
    // sides take this lock.
    std::mutex mutex;
    service.server.expect("POST", "/research", [&](const httplib::Request& request, httplib::Response& response) {
        const std::lock_guard lock(mutex);
        body = request.body;
        // Four sources for the four cases: marked as used, marked as unused, no mark at all, and
        // no address. Only the first and third may appear in the report, and the third, having no
        // title, shows its address twice.
        response.set_content(R"({"markdown":"# Report","sources":[)"
                             R"({"url":"https://a.test","title":"A","used":true},)"
                             R"({"url":"https://b.test","used":false},)"
                             R"({"url":"https://c.test"},{"title":"no url"}]})",
                             "application/json");
    });
    // The question is sent without its outer spaces, and the unknown depth "thorough" becomes the
    // preset "balanced", as the body check below shows.
    EXPECT_EQ(service.run({{u"question"_qs, u" why? "_qs}, {u"depth"_qs, u"thorough"_qs}}),
              u"# Report\n\nSources:\n• A — https://a.test\n• https://c.test — https://c.test"_qs);
    const auto requests = service.server.requests("/research");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query, "wait=true");
    EXPECT_EQ(requests[0].header("X-API-Key"), "k-123");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    const std::lock_guard lock(mutex);
    // Compared as bytes. This works because Qt writes the keys of a JSON object in sorted order,
    // so "preset" comes before "question".
    EXPECT_EQ(QByteArray::fromStdString(body), QByteArray(R"({"preset":"balanced","question":"why?"})"));
}

TEST(DeepResearchToolTest, BodyCarriesPresetAndLanguageAsGiven)
{
    // The last case holds two fallbacks: "Deep" with a capital is not a known depth and becomes
    // "balanced", and a blank language is left out of the body instead of being sent empty.
    const struct {
        std::map<QString, QString> args;
        QJsonObject body;
    } cases[] = {
        {{{u"question"_qs, u"q"_qs}, {u"depth"_qs, u"deep"_qs}, {u"language"_qs, u"ru"_qs}},
         {{u"question"_qs, u"q"_qs}, {u"preset"_qs, u"deep"_qs}, {u"language"_qs, u"ru"_qs}}},
        {{{u"question"_qs, u"q"_qs}, {u"depth"_qs, u"fast"_qs}}, {{u"question"_qs, u"q"_qs}, {u"preset"_qs, u"fast"_qs}}},
        {{{u"question"_qs, u"q"_qs}, {u"depth"_qs, u"Deep"_qs}, {u"language"_qs, u" "_qs}},
         {{u"question"_qs, u"q"_qs}, {u"preset"_qs, u"balanced"_qs}}},
    };
    for (const auto& c : cases) {
        QJsonObject sent;
        // Both texts are empty here. An empty address selects the local default checked below, and
        // an empty key must not produce a header.
        const Tool::Dependencies dependencies{[] { return QString(); }, [] { return QString(); },
                                              [&](const HttpRequest& request, std::stop_token) {
                                                  sent = QJsonDocument::fromJson(request.body).object();
                                                  EXPECT_EQ(request.url.toString(),
                                                            u"http://127.0.0.1:8099/research?wait=true"_qs);
                                                  EXPECT_FALSE(request.headers.contains("X-API-Key"));
                                                  HttpResponse response;
                                                  response.status = 200;
                                                  response.body = R"({"markdown":"r","sources":[]})";
                                                  return response;
                                              }};
        EXPECT_EQ(Tool::runDeepResearch(researchCall(c.args), dependencies, {}), u"r"_qs);
        // Compares parsed objects, so a missing or an extra key fails the case, while key order
        // plays no part.
        EXPECT_EQ(sent, c.body);
    }
}

TEST(DeepResearchToolTest, TheKeyGoesOnlyToHttpsOrThisComputer)
{
    const struct {
        QString base;
        bool carriesKey;
        QString url;
    } cases[] = {
        {u"http://example.test"_qs, false, u"http://example.test/research?wait=true"_qs},
        {u"http://192.168.1.5:8099/api?x=1"_qs, false, u"http://192.168.1.5:8099/api/research?wait=true"_qs},
        {u"https://example.test/"_qs, true, u"https://example.test/research?wait=true"_qs},
        {u"http://127.0.0.1:9000"_qs, true, u"http://127.0.0.1:9000/research?wait=true"_qs},
        {u"http://localhost:9000"_qs, true, u"http://localhost:9000/research?wait=true"_qs},
        {u"http://[::1]:9000"_qs, true, u"http://[::1]:9000/research?wait=true"_qs},
    };
    for (const auto& c : cases) {
        std::optional<HttpRequest> sent;
        const Tool::Dependencies dependencies{[&] { return c.base; }, [] { return u"secret"_qs; },
                                              [&](const HttpRequest& request, std::stop_token) {
                                                  // Keeps a copy of the request for the checks after
                                                  // the call; the optional also shows whether the
                                                  // transport was reached at all.
                                                  sent = request;
                                                  HttpResponse response;
                                                  response.status = 200;
                                                  response.body = R"({"markdown":"r"})";
                                                  return response;
                                              }};
        EXPECT_EQ(Tool::runDeepResearch(researchCall({{u"question"_qs, u"q"_qs}}), dependencies, {}), u"r"_qs);
        ASSERT_TRUE(sent) << c.base.toStdString();
        EXPECT_EQ(sent->headers.contains("X-API-Key"), c.carriesKey) << c.base.toStdString();
        if (c.carriesKey) {
            EXPECT_EQ(sent->headers.value("X-API-Key"), std::optional<QByteArray>("secret"));
        }
        EXPECT_EQ(sent->url.toString(), c.url);
        EXPECT_FALSE(sent->redirectGuard);
        EXPECT_EQ(sent->totalTimeout, std::chrono::milliseconds(Tool::requestLimit));
    }
    // No request is built for text that is not a URL, for another scheme, or for a host and port
    // without a scheme.
    for (const QString& invalid : {u"not a url"_qs, u"ftp://127.0.0.1"_qs, u"127.0.0.1:8099"_qs})
        EXPECT_FALSE(Tool::researchRequest(invalid, {}, {})) << invalid.toStdString();
}

// A 307 asks the client to repeat the same POST elsewhere, which would take the question and
// possibly the key to another host. The redirect answer itself is read as the reply, and since it
// holds no report, that is the error expected.
TEST(DeepResearchToolTest, ARedirectIsNotFollowed)
{
    LocalService service;
    service.key = u"k"_qs;
    service.server.expect("POST", "/research", HttpsTestServer::redirectTo("https://example.test/steal", 307));
    EXPECT_EQ(failureOf([&] { service.run({{u"question"_qs, u"q"_qs}}); }), u"DeepSearch returned no report."_qs);
}

TEST(DeepResearchToolTest, ServiceErrorsAreReportedAsTheServiceWordsThem)
{
    // The message is taken from `error.message` or from `detail`, and when the body is not JSON
    // the status number stands in. A 200 is not enough either: an empty report or unreadable body
    // is still a failure.
    const struct {
        int status;
        std::string body;
        std::string type;
        QString failure;
    } cases[] = {
        {401, R"({"error":{"message":"bad key"}})", "application/json", u"DeepSearch error: bad key"_qs},
        {422, R"({"detail":"question too short"})", "application/json", u"DeepSearch error: question too short"_qs},
        {500, "<html>oops</html>", "text/html", u"DeepSearch error: HTTP 500"_qs},
        {200, R"({"markdown":""})", "application/json", u"DeepSearch returned no report."_qs},
        {200, "not json", "text/plain", u"DeepSearch returned no report."_qs},
    };
    for (const auto& c : cases) {
        // A new server for each case, so every case has just one expected answer for the path.
        LocalService service;
        service.server.expect("POST", "/research", HttpsTestServer::respond(c.status, c.body, c.type));
        EXPECT_EQ(failureOf([&] { service.run({{u"question"_qs, u"q"_qs}}); }), c.failure) << c.status;
    }
}

// An application without the service wired in says so to the model instead
// of calling an empty transport.
TEST(DeepResearchToolTest, WithoutATransportTheToolSaysDeepResearchIsUnavailable)
{
    // The question is valid, so the refusal can only come from the empty dependencies.
    EXPECT_EQ(failureOf([] { Tool::runDeepResearch(researchCall({{u"question"_qs, u"q"_qs}}), {}, {}); }),
              u"Deep research is not available in this application."_qs);
}

TEST(DeepResearchToolTest, AStoppedChatEndsTheWaitForTheReport)
{
    LocalService service;
    // The server takes the request but keeps its answer back until `release`, which leaves the
    // tool waiting for as long as the test needs.
    service.server.expect("POST", "/research",
                          service.server.holdBefore(HttpsTestServer::respond(200, R"({"markdown":"late"})",
                                                                             "application/json")));
    std::stop_source stop;
    std::exception_ptr failure;
    // The call blocks, so it runs on a second thread. An exception leaving that thread would end
    // the whole process, so it is stored and examined after the join.
    std::thread run([&] {
        try {
            Tool::runDeepResearch(researchCall({{u"question"_qs, u"q"_qs}}), service.dependencies(service.server.origin()),
                                  stop.get_token());
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // Waits until the request has arrived; otherwise the stop could come before sending and the
    // test would not cover the wait for a reply.
    ASSERT_TRUE(service.server.waitUntilHolding());
    const auto stopped = std::chrono::steady_clock::now();
    stop.request_stop();
    // Joined before the server is released, so the stop alone must have ended the wait. The join
    // also makes `failure` safe to read from this thread.
    run.join();
    service.server.release();
    // A generous bound for a slow machine; the point is that the call returns without the report
    // ever having come.
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(5));
    EXPECT_TRUE(isCancellation(failure));
}

// Finds a port where nothing listens. It binds to port 0, lets the system choose a free one, reads
// the number back and closes the socket, so a connection to it is refused.
int closedPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // In and out value: it gives the size of the buffer and receives the length written.
    socklen_t length = sizeof address;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    // The port is stored in network byte order and has to be converted before it goes into a URL.
    return ntohs(address.sin_port);
}

TEST(DeepResearchToolTest, AMissingServiceOrAddressFailsClearly)
{
    // Fixed once as text, so the address the tool uses and the one expected in its message are the
    // same.
    const QString base = u"http://127.0.0.1:%1"_qs.arg(closedPort());
    Tool::Dependencies dependencies{[&] { return base; }, [] { return QString(); },
                                    [](const HttpRequest& request, std::stop_token token) {
                                        return HttpClient::shared().fetch(request, Tool::replyLimit, token);
                                    }};
    const QString failure = failureOf([&] { Tool::runDeepResearch(researchCall({{u"question"_qs, u"q"_qs}}), dependencies, {}); });
    // Only the start and the closing bracket are compared, because the reason between them comes
    // from the network layer and its wording is left open.
    EXPECT_TRUE(failure.startsWith(u"DeepSearch is not reachable at "_qs + base
                                   + u" — start it with `deepsearch serve` in a terminal and try again. ("_qs))
        << failure.toStdString();
    EXPECT_TRUE(failure.endsWith(u")"_qs));

    int sent = 0;
    dependencies.baseAddress = [] { return u"not a url"_qs; };
    // From here on the transport only counts. Both remaining failures must be found before
    // anything is sent.
    dependencies.transport = [&](const HttpRequest&, std::stop_token) {
        ++sent;
        return HttpResponse{};
    };
    EXPECT_EQ(failureOf([&] { Tool::runDeepResearch(researchCall({{u"question"_qs, u"q"_qs}}), dependencies, {}); }),
              u"DeepSearch URL is invalid — check Settings → Listen & Ask."_qs);
    // The address is still invalid in this call, yet the message is about the question, so the
    // question is checked first.
    EXPECT_EQ(failureOf([&] { Tool::runDeepResearch(researchCall({{u"question"_qs, u"  "_qs}}), dependencies, {}); }),
              u"question is required"_qs);
    EXPECT_EQ(sent, 0);
}

} // namespace
} // namespace qm
