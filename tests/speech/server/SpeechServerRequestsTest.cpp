// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/SpeechServerRequests.h"

#include "platform/http/HttpClient.h"
#include "platform/http/HttpError.h"
#include "speech/server/FakeSpeechServer.h"
#include "speech/server/SpeechServerEndpoint.h"
#include "speech/server/SpeechServerReplies.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace std::chrono_literals;
using Requests = SpeechServerRequests;

// Sends the requests that SpeechServerRequests builds through the shared HTTP client to a fake
// server, then checks what that server recorded. Every test gets a fresh server and an endpoint
// made from its root address. The send helper blocks until the answer or an error is there, so the
// last recorded request is the one just sent. Expected headers, paths and bodies are therefore
// compared as received, while the time limits are read from the request itself.
class SpeechServerRequestsTest : public ::testing::Test {
protected:
    HttpResponse send(const HttpRequest& request)
    {
        return HttpClient::shared().fetch(request, SpeechServerReplies::maxBodyBytes);
    }

    test::FakeSpeechServer server;
    // Members are initialised in declaration order, so the endpoint must stay below the server
    // whose root it reads. Its second argument is the secret, left empty here.
    SpeechServerEndpoint endpoint{server.root(), {}};
};

TEST_F(SpeechServerRequestsTest, EachRequestHasItsMethodPathHeadersAndTimeLimit)
{
    QTemporaryDir folder;
    const QString bodyFile = folder.filePath(u"body"_qs);
    QFile file(bodyFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("--B\r\nform\r\n--B--\r\n");
    // Closing flushes the buffered bytes; the transcription request reads this file by its path
    // when it is sent.
    file.close();
    // The name holds a space, "&" and "+", which have a meaning of their own in a query: a bare
    // "&" would cut the value short, and "+" may be read back as a space.
    const QString pack = u"/data/packs/Qwen3 ASR&co/+x"_qs;

    struct Case {
        HttpRequest request;
        QByteArray method;
        QByteArray path;
        // The value expected after decoding the query; empty means the request must carry no query
        // item.
        QString modelName;
        QByteArray cacheControl;
        // Not checked for the bodiless POST and DELETE (the transport may name
        // a default type for their empty bodies).
        std::optional<QByteArray> contentType;
        QByteArray body;
        std::chrono::milliseconds timeout;
    };
    // The three health rows fix the rule for a caller's limit: it can shorten the default of 2 s
    // but not extend it, so 700 ms stays 700 ms and 9 s is held at 2 s.
    const std::vector<Case> cases = {
        {Requests::modelListProbe(endpoint), "GET", "/v1/models", {}, {}, {}, {}, 2s},
        {Requests::health(endpoint), "GET", "/v1/models", {}, "no-store", {}, {}, 2s},
        {Requests::health(endpoint, 700ms), "GET", "/v1/models", {}, "no-store", {}, {}, 700ms},
        {Requests::health(endpoint, 9s), "GET", "/v1/models", {}, "no-store", {}, {}, 2s},
        {*Requests::modelLoad(endpoint, pack), "POST", "/v1/models", pack, "no-store", std::nullopt, {}, 900s},
        {*Requests::modelUnload(endpoint, pack), "DELETE", "/v1/models", pack, "no-store", std::nullopt, {}, 2s},
        {Requests::transcription(endpoint, "B", bodyFile), "POST", "/v1/audio/transcriptions", {}, {},
         "multipart/form-data; boundary=B", "--B\r\nform\r\n--B--\r\n", 600s},
        {Requests::speech(endpoint, R"({"input":"hi"})"), "POST", "/v1/audio/speech", {}, {}, "application/json",
         R"({"input":"hi"})", 300s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " " + c.method.toStdString());
        EXPECT_EQ(c.request.totalTimeout, c.timeout);
        EXPECT_EQ(c.request.stallTimeout, c.timeout);
        send(c.request);
        const test::FakeSpeechServer::Request seen = server.requests().back();
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.path, c.path);
        EXPECT_EQ(seen.queryItem(u"model_name"_qs), c.modelName);
        // Counted on the raw query, so a second item, or a query on a request that should have
        // none, is noticed.
        EXPECT_EQ(seen.query.count('='), c.modelName.isEmpty() ? 0 : 1);
        EXPECT_EQ(seen.header("cache-control"), c.cacheControl);
        if (c.contentType) {
            EXPECT_EQ(seen.header("content-type"), *c.contentType);
        }
        EXPECT_EQ(seen.header("authorization"), QByteArray());
        EXPECT_EQ(seen.body, c.body);
    }
}

TEST_F(SpeechServerRequestsTest, TheQueryKeepsTheSlashesOfAPath)
{
    send(*Requests::modelLoad(endpoint, u"/home/me/packs/one"_qs));
    // Compares the raw text, because a decoded value would look the same whether the slashes were
    // sent as they are or as %2F.
    EXPECT_EQ(server.requests().back().query, "model_name=/home/me/packs/one");
}

TEST_F(SpeechServerRequestsTest, TheSecretTravelsWithEveryRequestAndAServerRefusesRequestsWithoutIt)
{
    server.requireBearer("s3cret");
    const SpeechServerEndpoint withSecret{server.root(), "s3cret"};
    const std::vector<HttpRequest> requests = {
        Requests::modelListProbe(withSecret), Requests::health(withSecret),
        *Requests::modelLoad(withSecret, u"/p"_qs), *Requests::modelUnload(withSecret, u"/p"_qs),
        Requests::speech(withSecret, "{}"),
    };
    for (const HttpRequest& request : requests) {
        EXPECT_EQ(send(request).status, 200);
        EXPECT_EQ(server.requests().back().header("authorization"), "Bearer s3cret");
    }
    // Each of the five requests was accepted, so the count equals the size of the list.
    EXPECT_EQ(server.answeredCount(), int(requests.size()));

    // The endpoint without a secret gets an ordinary response with status 401, not an exception,
    // and the count of answered requests stays at five.
    EXPECT_EQ(send(Requests::modelListProbe(endpoint)).status, 401);
    EXPECT_EQ(server.answeredCount(), int(requests.size()));
}

TEST_F(SpeechServerRequestsTest, ABodyFileThatCannotBeOpenedSendsNothing)
{
    EXPECT_THROW(send(Requests::transcription(endpoint, "B", u"/nonexistent/body"_qs)), HttpError);
    // The error alone could also come after a partial send; the empty list shows that no request
    // reached the server.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(SpeechServerRequestsTest, ANonHttpAnswerIsATransportFailure)
{
    // The reply is plain text without an HTTP status line, so there is no status to return and the
    // client has to throw, unlike the 401 case above.
    server.setHandler("GET", "/v1/models", [](const auto&) {
        return test::FakeSpeechServer::Reply{0, {}, "hello there\n", true};
    });
    EXPECT_THROW(send(Requests::modelListProbe(endpoint)), HttpError);
}

} // namespace
} // namespace qm
