// SPDX-License-Identifier: GPL-3.0-or-later
// The chat protocol against a local HTTPS server that fails on any request it
// was not told to expect: the two wire formats, statuses, reasoning leaks,
// output limits, addresses, the warm-up and the route identity.
#include "translation/engine/ChatProtocol.h"

#include "platform/http/HttpClient.h"
#include "platform/http/HttpError.h"
#include "support/https/HttpsTestServer.h"
#include "translation/engine/EngineError.h"
#include "translation/engine/EngineServices.h"
#include "translation/engine/RouteAndWarmUp.h"
#include "translation/engine/TranslatorPrompt.h"
#include "translation/FakeEngine.h"
#include "support/EventLoop.h"

#include "base/CancellationError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>

#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace qm {
namespace {

using namespace TranslationEngine;
using Kind = Server::Kind;
using test::HttpsTestServer;

// Requests block their caller, so they run off the main thread (HTTP makes no
// hop back to it).
template <typename Work>
auto offMainThread(Work work)
{
    // The async policy forces a new thread. get() blocks this one until the work ends and rethrows
    // what it threw, so callers can catch a request's errors as if they had made it themselves. No
    // events are processed here meanwhile, so work that needs this thread's event loop would hang.
    return std::async(std::launch::async, std::move(work)).get();
}

// Joins a local HTTPS server, a client that is given its certificate, and engine services that
// point to that client. A test queues an answer with serve(), runs a request through send() or
// failureKind(), then checks what the server received and what the callbacks collected.
class ChatProtocolTest : public ::testing::Test {
protected:
    ChatProtocolTest()
        : client(HttpClient::Configuration{server.certificatePem()})
        , scope([this] {
            // The services hold bare addresses of two members, which is why the scope has to be
            // the later one: it is built when both exist and ends before either is destroyed.
            EngineServices services;
            services.http = &client;
            services.resources = &probe;
            return services;
        }())
    {
    }

    // The path is appended to the server's origin, so a test can give the base address with or
    // without "/v1" and see which URL the chat makes of it.
    Server backend(Kind kind, const QString& path = QString()) const
    {
        Server s;
        s.kind = kind;
        s.baseURL = QUrl(server.origin() + path);
        s.model = u"m"_qs;
        return s;
    }

    // Answers one POST to `path` with `body` and keeps what was sent.
    void serve(const std::string& path, std::string body, int status = 200)
    {
        // The handler outlives this call and runs on a server thread, so it copies the body and
        // status and takes the mutex before it records anything.
        server.expect("POST", path, [this, body, status](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            // A request body that is not a JSON object is recorded as an empty object, so the
            // tests' checks on its fields then fail.
            sentBodies.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object());
            sentAuthorization = request.get_header_value("Authorization");
            response.status = status;
            response.set_content(body, "application/x-ndjson");
        });
    }

    // The callbacks write to the fixture without a lock. Tests may read the results once send()
    // has returned, because the worker has ended by then. The default budget of 100 is what gives
    // the 228 tokens expected in the tests below.
    QString send(const Server& s, bool think = false, int numCtx = 4096, int budget = 100)
    {
        return offMainThread([&] {
            return chat(u"sys"_qs, u"hello"_qs, s, think, 0.1, numCtx, budget, [this] { ++activity; },
                        [this](const QString& text) { partials.append(text); }, {});
        });
    }

    // Turns an expected EngineError into its kind, and its text when a message pointer is given.
    // Other exceptions pass through to the caller.
    EngineError::Kind failureKind(const Server& s, QString* message = nullptr)
    {
        try {
            send(s);
        } catch (const EngineError& error) {
            if (message)
                *message = error.message();
            return error.kind();
        }
        ADD_FAILURE() << "the chat did not fail";
        // Only there to return something: the failure is already recorded, even when the caller
        // expected this very kind.
        return EngineError::Kind::permanent;
    }

    // The order of the members matters: the client's constructor reads the server's certificate,
    // so the server must exist first.
    HttpsTestServer server;
    HttpClient client;
    test::FixedResourceProbe probe;
    ScopedEngineServices scope;
    std::mutex mutex;
    std::vector<QJsonObject> sentBodies;
    std::string sentAuthorization;
    QStringList partials;
    int activity = 0;
};

TEST_F(ChatProtocolTest, OllamaStreamIsJoinedAndTheRequestCarriesItsOptions)
{
    serve("/api/chat", "{\"message\":{\"content\":\"Good \"},\"done\":false}\n"
                       "{\"message\":{\"content\":\"morning\"},\"done\":true,\"done_reason\":\"stop\"}\n");
    // "/v1" is removed: the chat sits at the server's root.
    EXPECT_EQ(send(backend(Kind::ollama, u"/v1"_qs)), u"Good morning"_qs);
    // Each partial is the whole text so far, not just the newest piece.
    EXPECT_EQ(partials, (QStringList{u"Good "_qs, u"Good morning"_qs}));
    // One call for each of the two frames.
    EXPECT_EQ(activity, 2);
    ASSERT_EQ(sentBodies.size(), 1u);
    const QJsonObject body = sentBodies.front();
    EXPECT_EQ(body.value(u"model"_qs).toString(), u"m"_qs);
    EXPECT_EQ(body.value(u"stream"_qs).toBool(), true);
    // Compared as a JSON value because toBool() would also give false for a missing key; the
    // setting has to be sent explicitly.
    EXPECT_EQ(body.value(u"think"_qs), QJsonValue(false));
    EXPECT_EQ(body.value(u"keep_alive"_qs).toString(), u"30m"_qs);
    EXPECT_EQ(body.value(u"options"_qs).toObject().value(u"num_ctx"_qs).toInt(), 4096);
    EXPECT_EQ(body.value(u"options"_qs).toObject().value(u"num_predict"_qs).toInt(), 228); // 100 + 128
    EXPECT_EQ(body.value(u"messages"_qs).toArray().size(), 2);
    EXPECT_EQ(sentAuthorization, "Bearer zq-ub-ram");
}

TEST_F(ChatProtocolTest, OpenAIStreamReadsDataLinesWithCrlfUntilTheServerCloses)
{
    // Blank lines between events, carriage returns and a null finish_reason must all be passed
    // over without ending the reply or adding to it.
    serve("/v1/chat/completions", "data: {\"choices\":[{\"delta\":{\"content\":\"Buenos\"}}]}\r\n\r\n"
                                  "data: {\"choices\":[{\"delta\":{\"content\":\" días\"},\"finish_reason\":null}]}\r\n"
                                  "\r\ndata: [DONE]\r\n");
    // Here "/v1" stays in the address, unlike with Ollama.
    EXPECT_EQ(send(backend(Kind::openAICompatible, u"/v1"_qs)), u"Buenos días"_qs);
    const QJsonObject body = sentBodies.front();
    // Ollama's own fields must not reach this kind of server; the token limit travels as
    // max_tokens instead, again 100 + 128.
    EXPECT_FALSE(body.contains(u"think"_qs));
    EXPECT_FALSE(body.contains(u"options"_qs));
    EXPECT_EQ(body.value(u"max_tokens"_qs).toInt(), 228);
}

TEST_F(ChatProtocolTest, LengthFinishMeansTheOutputLimitEvenAfterText)
{
    // The text in this frame is usable, but the reply was cut off, so it must surface as an error
    // and not as a short translation.
    serve("/api/chat", "{\"message\":{\"content\":\"partial\"},\"done\":true,\"done_reason\":\"length\"}\n");
    QString message;
    EXPECT_EQ(failureKind(backend(Kind::ollama), &message), EngineError::Kind::outputLimit);
    EXPECT_EQ(message, u"Translation truncated: the model hit its output token limit (done_reason=length)."_qs);
    // The base address has no path this time, so the request goes to "/chat/completions" without a
    // "/v1" being added.
    serve("/chat/completions", "data: {\"choices\":[{\"delta\":{\"content\":\"x\"},\"finish_reason\":\"length\"}]}\n"
                               "data: [DONE]\n");
    EXPECT_EQ(failureKind(backend(Kind::openAICompatible)), EngineError::Kind::outputLimit);
}

TEST_F(ChatProtocolTest, StatusesAreTransientOrPermanentAndRedirectsAreNotFollowed)
{
    // Too many requests, unavailable and request timeout may pass with time; a missing address
    // will not.
    const std::vector<std::pair<int, EngineError::Kind>> cases = {
        {429, EngineError::Kind::transient}, {503, EngineError::Kind::transient},
        {408, EngineError::Kind::transient}, {404, EngineError::Kind::permanent},
    };
    for (const auto& [status, kind] : cases) {
        serve("/api/chat", "{}", status);
        QString message;
        EXPECT_EQ(failureKind(backend(Kind::ollama), &message), kind) << status;
        // The text is the same for both kinds, so only the kind tells them apart.
        EXPECT_EQ(message, u"Translation server error: HTTP %1"_qs.arg(status));
    }
    // The document is never carried to another address: the strict server
    // fails the test if "/elsewhere" is asked for.
    server.expect("POST", "/api/chat", HttpsTestServer::redirectTo(server.origin().toStdString() + "/elsewhere"));
    // The redirect itself counts as the failure, and a permanent one.
    EXPECT_EQ(failureKind(backend(Kind::ollama)), EngineError::Kind::permanent);
}

TEST_F(ChatProtocolTest, ReasoningAgainstTheSettingStopsTheStream)
{
    // The opening tag is split over two frames, so it can only be recognised in the joined text.
    // The third frame would complete the reply normally if the stream were read on.
    serve("/api/chat", "{\"message\":{\"content\":\"<th\"}}\n{\"message\":{\"content\":\"ink>\"}}\n"
                       "{\"message\":{\"content\":\"never read\"},\"done\":true}\n");
    QString message;
    EXPECT_EQ(failureKind(backend(Kind::ollama), &message), EngineError::Kind::thinkingLeak);
    EXPECT_EQ(message, u"The model opened a reasoning block even though thinking was disabled. Generation was "
                       u"stopped immediately."_qs);
    // Even the first fragment, "<th", was held back: it could be the start of a tag, and a partial
    // cannot be taken back once delivered.
    EXPECT_TRUE(partials.isEmpty());

    // A thinking field with nothing but white space is no leak, and the content beside it is used.
    serve("/api/chat", "{\"message\":{\"thinking\":\"  \\n\",\"content\":\"ok\"},\"done\":true}\n");
    EXPECT_EQ(send(backend(Kind::ollama)), u"ok"_qs);
    // Real text in the thinking field is a leak, with a message of its own that differs from the
    // one for a tag in the content.
    serve("/api/chat", "{\"message\":{\"thinking\":\"hmm\"}}\n");
    EXPECT_EQ(failureKind(backend(Kind::ollama), &message), EngineError::Kind::thinkingLeak);
    EXPECT_TRUE(message.startsWith(u"The model emitted reasoning"_qs));

    // With thinking allowed the reasoning is ignored; a thinking model's
    // leading block is stripped.
    Server thinker = backend(Kind::ollama);
    thinker.model = u"qwen3:8b"_qs;
    // Both forms of reasoning come in one frame: the separate field is dropped, and the block at
    // the start of the content goes together with the white space after it.
    serve("/api/chat", "{\"message\":{\"thinking\":\"hmm\",\"content\":\"<think>a</think>\\n Hola\"},\"done\":true}\n");
    EXPECT_EQ(send(thinker, true), u"Hola"_qs);
}

TEST_F(ChatProtocolTest, NonJsonLinesGiveAnEmptyReplyThatTheTranslatorRefuses)
{
    // None of the three lines is an Ollama frame: plain text, an object behind the other format's
    // "data:" prefix, and an array. They are skipped without an error, so the reply ends up empty
    // and it is translateOnce() that refuses it.
    serve("/api/chat", "not json\ndata:{\"message\":{\"content\":\"x\"}}\n[1,2]\n");
    PieceRequest request;
    request.text = u"Hallo"_qs;
    request.target = u"en"_qs;
    request.server = backend(Kind::ollama);
    request.numCtx = 4096;
    try {
        offMainThread([&] { return translateOnce(request, {}); });
        ADD_FAILURE() << "an empty reply was taken as a translation";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.message(), u"empty model response"_qs);
        EXPECT_EQ(error.kind(), EngineError::Kind::permanent);
    }
}

TEST_F(ChatProtocolTest, TransportFailuresPassThroughAndAreClassified)
{
    Server gone = backend(Kind::ollama);
    // Nothing is expected to listen on port 1, so the connection is refused at once.
    gone.baseURL = QUrl(u"https://127.0.0.1:1"_qs);
    try {
        send(gone);
        ADD_FAILURE() << "a refused connection succeeded";
    } catch (const HttpError& error) {
        // The transport error arrives as an HttpError, not wrapped in an EngineError, and the
        // classifier takes either. current_exception() has a value only inside the handler.
        EXPECT_TRUE(isTransientError(std::current_exception()));
    }
    // Failures to reach the server or stay connected count as transient; a failed secure
    // connection or an unknown error does not.
    for (const auto& [kind, transient] : std::vector<std::pair<HttpError::Kind, bool>>{
             {HttpError::Kind::TimedOut, true},
             {HttpError::Kind::CannotFindHost, true},
             {HttpError::Kind::CannotConnect, true},
             {HttpError::Kind::ConnectionLost, true},
             {HttpError::Kind::SecureConnectionFailed, false},
             {HttpError::Kind::Other, false}})
        EXPECT_EQ(isTransientError(std::make_exception_ptr(HttpError(kind))), transient);
    // A cancelled request is not transient, so it cannot be mistaken for a failure worth another
    // attempt.
    EXPECT_FALSE(isTransientError(std::make_exception_ptr(CancellationError())));
    EXPECT_TRUE(isTransientError(std::make_exception_ptr(EngineError(u"x"_qs, EngineError::Kind::transient))));
}

TEST_F(ChatProtocolTest, WarmUpSendsOneTokenAndTheRouteIdentityIsLengthPrefixed)
{
    serve("/api/chat", "{\"done\":true}");
    // The "/v1" is removed for the warm-up as well: the request is expected at "/api/chat".
    EXPECT_FALSE(offMainThread([&] { return warmUp(backend(Kind::ollama, u"/v1"_qs), 8192, {}); }));
    ASSERT_EQ(sentBodies.size(), 1u);
    const QJsonObject body = sentBodies.front();
    EXPECT_EQ(body.value(u"keep_alive"_qs).toString(), u"30m"_qs);
    EXPECT_EQ(body.value(u"stream"_qs), QJsonValue(false));
    const QJsonObject options = body.value(u"options"_qs).toObject();
    // One token is the least to ask for: the reply's text is of no interest here. The window size
    // is sent along, 8192 as passed in.
    EXPECT_EQ(options.value(u"num_predict"_qs).toInt(), 1);
    EXPECT_EQ(options.value(u"num_ctx"_qs).toInt(), 8192);
    // An OpenAI-compatible backend is not warmed: the strict server sees nothing.
    EXPECT_FALSE(offMainThread([&] { return warmUp(backend(Kind::openAICompatible), std::nullopt, {}); }));
    // The same call as above, but made directly on the test's own thread: blocking it is refused
    // with a logic_error. This is why the other tests go through offMainThread().
    EXPECT_THROW(warmUp(backend(Kind::openAICompatible), std::nullopt, {}), std::logic_error);
    EXPECT_THROW(chat({}, {}, backend(Kind::ollama), false, 0, 4096, 10, {}, {}, {}), std::logic_error);

    // Each field is written as its length, a colon and its value, and an empty field still takes
    // its place as "0:". The languages and the style passed in do not show up in the result.
    EXPECT_EQ(translationRouteIdentity(std::nullopt, u"x"_qs, u"en"_qs, Style::natural, backend(Kind::ollama)),
              u"6:ollama|1:m|0:|0:|7:current"_qs);
    // The model name contains both separators. Its length prefix, 5, keeps "a|b:c" one field, so
    // it cannot be confused with two shorter ones.
    Server a = backend(Kind::builtInMLX);
    a.model = u"a|b:c"_qs;
    // Given as vision, thinking but expected as "thinking,vision" (15 characters), so the order of
    // listing does not change the identity.
    a.capabilities = {u"vision"_qs, u"thinking"_qs};
    EXPECT_EQ(translationRouteIdentity(u"de"_qs, u"x"_qs, u"en"_qs, Style::literal, a),
              u"10:builtInMLX|5:a|b:c|0:|15:thinking,vision|7:current"_qs);
}

// The in-process engine reports its answer so far on the main thread; the
// caller's callbacks get each text on the waiting worker, in order, before
// the whole answer, and a stopped request delivers nothing more.
TEST(ChatProtocolBuiltInTest, TheInProcessAnswerStreamsToTheWaitingWorker)
{
    std::function<void(const QString&)> onToken;
    // The generate function captures this pointer by reference, so assigning a new promise further
    // down gives the second request a future of its own.
    auto promise = std::make_shared<QPromise<QString>>();
    EngineServices services;
    services.generate = [&](ChatRequest request, std::stop_token) {
        onToken = request.onToken;
        promise->start();
        return promise->future();
    };
    ScopedEngineServices scope(std::move(services));
    // The worker appends partials while this thread polls them through seen(), so both sides take
    // the lock.
    std::mutex mutex;
    QStringList partials;
    const auto seen = [&] {
        std::lock_guard lock(mutex);
        return partials;
    };
    Server builtIn;
    builtIn.kind = Kind::builtInMLX;
    builtIn.model = QString::fromLatin1(defaultBuiltInModel);
    auto reply = std::async(std::launch::async, [&] {
        return chat(u"sys"_qs, u"Good morning"_qs, builtIn, false, 0.1, 4096, 100, {}, [&](const QString& text) {
            std::lock_guard lock(mutex);
            partials.append(text);
        }, {});
    });
    // This thread has to keep its event loop running while the worker waits; blocking on the reply
    // here would stop the delivery. It also has to wait for the request before it can use the
    // callback.
    ASSERT_TRUE(QM_PUMP_UNTIL(bool(onToken)));
    onToken(u"Bon"_qs);
    // Waiting for each text before sending the next proves that it was handed on while the answer
    // was still open.
    ASSERT_TRUE(QM_PUMP_UNTIL(seen().size() == 1));
    onToken(u"Bonjour"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(seen().size() == 2));
    // No token carried this final text, yet it is expected below as the last partial too.
    promise->addResult(u"Bonjour."_qs);
    promise->finish();
    // A zero wait only asks whether the reply is ready, so the event loop goes on running between
    // polls.
    ASSERT_TRUE(QM_PUMP_UNTIL(reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready));
    EXPECT_EQ(reply.get(), u"Bonjour."_qs);
    EXPECT_EQ(seen(), (QStringList{u"Bon"_qs, u"Bonjour"_qs, u"Bonjour."_qs}));

    // Stopped while the engine still writes: the text that comes after the
    // stop is never handed on, and the request ends cancelled.
    promise = std::make_shared<QPromise<QString>>();
    // Cleared so that the wait below sees the second request's callback and not the one left from
    // the first.
    onToken = nullptr;
    {
        std::lock_guard lock(mutex);
        partials.clear();
    }
    std::stop_source stop;
    auto stopped = std::async(std::launch::async, [&] {
        return chat(u"sys"_qs, u"Good morning"_qs, builtIn, false, 0.1, 4096, 100, {}, [&](const QString& text) {
            std::lock_guard lock(mutex);
            partials.append(text);
        }, stop.get_token());
    });
    ASSERT_TRUE(QM_PUMP_UNTIL(bool(onToken)));
    // The stop comes before the token and the result, so both are late. The engine still finishes
    // normally, which shows that the cancellation comes from the chat and not from the promise.
    stop.request_stop();
    onToken(u"Late"_qs);
    promise->addResult(u"Late text."_qs);
    promise->finish();
    ASSERT_TRUE(QM_PUMP_UNTIL(stopped.wait_for(std::chrono::seconds(0)) == std::future_status::ready));
    EXPECT_THROW(stopped.get(), CancellationError);
    EXPECT_TRUE(seen().isEmpty());
}

TEST(ChatProtocolRulesTest, OutputLimitsFollowTheBudgetTheWindowAndTheKind)
{
    const QString none;
    // The rows fit a reserve of a tenth of the budget, held between 128 and 512: 1279 gives 127,
    // raised to 128; 5119 gives 511; 50000 gives 5000, cut to 512. The pairs 1279/1280 and
    // 5119/5120 sit on either side of those bounds. A zero budget still gets 192, a window of 256
    // leaves only 1, the OpenAI-compatible kind stops at 16384, and thinking adds 1024.
    const std::vector<std::tuple<int, int, bool, Kind, int>> cases = {
        // budget, numCtx, think, kind -> limit
        {0, 100000, false, Kind::ollama, 192},
        {1279, 100000, false, Kind::ollama, 1279 + 128},
        {1280, 100000, false, Kind::ollama, 1280 + 128},
        {5119, 100000, false, Kind::ollama, 5119 + 511},
        {5120, 100000, false, Kind::ollama, 5120 + 512},
        {100, 256, false, Kind::ollama, 1},
        {50000, 100000, false, Kind::openAICompatible, 16384},
        {50000, 100000, false, Kind::ollama, 50512},
        {0, 100000, true, Kind::ollama, 192 + 1024},
    };
    for (const auto& [budget, numCtx, think, kind, expected] : cases)
        EXPECT_EQ(chatOutputLimit(none, none, think, numCtx, budget, kind), expected) << budget << " " << numCtx;
    // With a text of 40000 characters the thinking allowance rises from 1024 to 4096, while the
    // zero budget still contributes 192.
    EXPECT_EQ(chatOutputLimit(none, QString(40000, u'a'), true, 1000000, 0, Kind::ollama), 192 + 4096);
}

TEST(ChatProtocolRulesTest, FramesAndReasoningBlocks)
{
    // Read as Ollama's format: empty lines, end markers and anything behind a "data:" prefix give
    // no frame at all.
    for (const QString& line : {QString(), u"[DONE]"_qs, u"data: [DONE]"_qs, u"data:{\"done\":true}"_qs})
        EXPECT_FALSE(parseStreamFrame(line, true)) << line.toStdString();
    // Values of the wrong type count as absent: the number 5 is no text and "yes" is no true, so
    // the frame equals an empty one instead of being rejected.
    EXPECT_EQ(parseStreamFrame(u"{\"message\":{\"content\":5},\"done\":\"yes\"}"_qs, true), StreamFrame{});
    const auto openAI = parseStreamFrame(u"data: {\"choices\":[{\"delta\":{\"reasoning_content\":\"r\"}}]}"_qs, false);
    ASSERT_TRUE(openAI);
    EXPECT_EQ(openAI->thinking, u"r"_qs);

    // Consecutive blocks at the start all go, with the line break between them, but the space
    // before "rest" stays.
    EXPECT_EQ(stripThinkBlocks(u"<think>a</think>\n<think>b</think> rest"_qs), u" rest"_qs);
    // A block that never closes takes everything after it along, leaving no text.
    EXPECT_EQ(stripThinkBlocks(u"  \n<think>never closed"_qs), QString());
    // Once real words have come, a block is part of the text and stays.
    EXPECT_EQ(stripThinkBlocks(u"words <think>x</think>"_qs), u"words <think>x</think>"_qs);

    // Both spellings of the base address, with and without "/v1", must lead to the same URL.
    Server ollama;
    ollama.kind = Kind::ollama;
    ollama.baseURL = QUrl(u"http://127.0.0.1:11434"_qs);
    EXPECT_EQ(chatURL(ollama).toString(), u"http://127.0.0.1:11434/api/chat"_qs);
    ollama.baseURL = QUrl(u"http://127.0.0.1:11434/v1"_qs);
    EXPECT_EQ(chatURL(ollama).toString(), u"http://127.0.0.1:11434/api/chat"_qs);
}

} // namespace
} // namespace qm
