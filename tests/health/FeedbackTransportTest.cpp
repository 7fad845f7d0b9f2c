// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/FeedbackFixtures.h"

#include "base/CancellationError.h"
#include "base/Json.h"
#include "health/FeedbackHTTPTransport.h"
#include "health/FeedbackTransportFailure.h"
#include "support/https/HttpsTestServer.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <optional>

namespace qm {
namespace {

using test::HttpsTestServer;

std::string ticketReceiptFor(const FeedbackTicket& ticket, const QString& acceptedAt = QStringLiteral("2026-10-01T12:00:00Z"))
{
    const QString id = QStringLiteral("QM-") + ticket.id.toString(QUuid::WithoutBraces).toUpper();
    const QJsonObject receipt{{QStringLiteral("ok"), true},
                              {QStringLiteral("ticketId"), id},
                              {QStringLiteral("duplicate"), false},
                              {QStringLiteral("notification"), QStringLiteral("pending")},
                              {QStringLiteral("acceptedAt"), acceptedAt}};
    return json::write(receipt).toStdString();
}

QJsonObject batchReceiptFor(const FeedbackEventBatch& batch)
{
    QJsonArray ids;
    for (const FeedbackEvent& event : batch.events)
        ids.append(event.id.toString(QUuid::WithoutBraces));
    return {{QStringLiteral("ok"), true},
            {QStringLiteral("batchId"), batch.batchId.toString(QUuid::WithoutBraces)},
            {QStringLiteral("accepted"), batch.events.size()},
            {QStringLiteral("duplicates"), 0},
            {QStringLiteral("acknowledgedEventIds"), ids}};
}

class FeedbackTransportTest : public ::testing::Test {
protected:
    FeedbackHTTPTransport transport() const
    {
        return FeedbackHTTPTransport({server.url(QStringLiteral("/v1/feedback")), server.certificatePem()});
    }
    // The failure of one send, or none when it succeeded.
    std::optional<FeedbackTransportFailure> failureOf(const FeedbackPayload& payload)
    {
        try {
            transport().send(payload, {});
            return std::nullopt;
        } catch (const FeedbackTransportError& error) {
            return error.failure();
        }
    }

    HttpsTestServer server;
};

TEST_F(FeedbackTransportTest, ATicketIsPostedWithItsHeadersAndItsReceiptIdReturned)
{
    const FeedbackTicket ticket = test::validTicket();
    server.expect("POST", "/v1/feedback", HttpsTestServer::respond(201, ticketReceiptFor(ticket), "application/json"));
    const QString receipt = transport().send(ticket, {});
    EXPECT_EQ(receipt, QStringLiteral("QM-") + ticket.id.toString(QUuid::WithoutBraces).toUpper());
    const auto requests = server.requests("/v1/feedback");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("User-Agent"), "Quillmarsh-Support/1");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].header("Cookie"), "");
}

TEST_F(FeedbackTransportTest, StatusesMapToTheirFailures)
{
    const struct {
        int status;
        FeedbackTransportFailure failure;
    } cases[] = {
        {429, FeedbackTransportFailure::rateLimited}, {500, FeedbackTransportFailure::unavailable},
        {503, FeedbackTransportFailure::unavailable}, {400, FeedbackTransportFailure::rejected},
        {401, FeedbackTransportFailure::rejected},    {404, FeedbackTransportFailure::rejected},
        {413, FeedbackTransportFailure::rejected},    {304, FeedbackTransportFailure::rejected},
    };
    for (const auto& c : cases) {
        server.expect("POST", "/v1/feedback", HttpsTestServer::respond(c.status, "{}", "application/json"));
        EXPECT_EQ(failureOf(test::validTicket()), c.failure) << c.status;
    }
}

TEST_F(FeedbackTransportTest, ARedirectIsARefusalAndIsNotFollowed)
{
    HttpsTestServer elsewhere; // fails the test on any request
    server.expect("POST", "/v1/feedback",
                  HttpsTestServer::redirectTo(elsewhere.url(QStringLiteral("/v1/feedback")).toString().toStdString(),
                                              307));
    EXPECT_EQ(failureOf(test::validTicket()), FeedbackTransportFailure::rejected);
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST_F(FeedbackTransportTest, AnAnswerOverTheCapIsRefusedUnreadAndOneAtTheCapIsRead)
{
    const FeedbackTicket ticket = test::validTicket();
    const std::string receipt = ticketReceiptFor(ticket);
    const std::string atCap = receipt + std::string(FeedbackHTTPTransport::maxAnswerBytes - receipt.size(), ' ');
    server.expect("POST", "/v1/feedback", HttpsTestServer::respond(200, atCap + " ", "application/json"));
    EXPECT_EQ(failureOf(ticket), FeedbackTransportFailure::invalidReceipt);
    server.expect("POST", "/v1/feedback", HttpsTestServer::respond(200, atCap, "application/json"));
    EXPECT_EQ(failureOf(ticket), std::nullopt);
}

TEST_F(FeedbackTransportTest, AnInvalidPayloadOrNoEndpointMakesNoRequest)
{
    EXPECT_EQ(failureOf(test::validTicket(QStringLiteral("   "))), FeedbackTransportFailure::rejected);
    FeedbackHTTPTransport unconfigured({QUrl(), server.certificatePem()});
    try {
        unconfigured.send(test::validTicket(), {});
        ADD_FAILURE() << "sent";
    } catch (const FeedbackTransportError& error) {
        EXPECT_EQ(error.failure(), FeedbackTransportFailure::unavailable);
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(FeedbackTransportTest, AClosedPortIsOfflineAndAStoppedSendIsACancellation)
{
    FeedbackHTTPTransport closed({QUrl(QStringLiteral("https://127.0.0.1:1/v1/feedback")), server.certificatePem()});
    try {
        closed.send(test::validTicket(), {});
        ADD_FAILURE() << "sent";
    } catch (const FeedbackTransportError& error) {
        EXPECT_EQ(error.failure(), FeedbackTransportFailure::offline);
    }
    std::stop_source stop;
    stop.request_stop();
    server.expect("POST", "/v1/feedback", HttpsTestServer::respond(200, "{}")).anyTimes();
    EXPECT_THROW(transport().send(test::validTicket(), stop.get_token()), CancellationError);
}

TEST(FeedbackReceiptTest, TicketReceiptRules)
{
    const FeedbackTicket ticket = test::validTicket();
    const FeedbackPayload payload(ticket);
    const QString lower = QStringLiteral("qm-") + ticket.id.toString(QUuid::WithoutBraces);
    auto receipt = [&](const QString& id, const QString& notification, const QString& acceptedAt, bool ok = true) {
        return json::write(QJsonObject{{QStringLiteral("ok"), ok},
                                       {QStringLiteral("ticketId"), id},
                                       {QStringLiteral("duplicate"), true},
                                       {QStringLiteral("notification"), notification},
                                       {QStringLiteral("acceptedAt"), acceptedAt}});
    };
    const QString at = QStringLiteral("2026-10-01T12:00:00Z");
    const struct {
        const char* what;
        QByteArray body;
        bool accepted;
    } cases[] = {
        {"lower case id", receipt(lower, QStringLiteral("sent"), at), true},
        {"fractional seconds and an offset", receipt(lower, QStringLiteral("failed"), QStringLiteral("2026-10-01T12:00:00.25+02:00")), true},
        {"no zone", receipt(lower, QStringLiteral("sent"), QStringLiteral("2026-10-01T12:00:00")), false},
        {"unknown notification", receipt(lower, QStringLiteral("queued"), at), false},
        {"other prefix", receipt(QStringLiteral("tk-") + ticket.id.toString(QUuid::WithoutBraces), QStringLiteral("sent"), at), false},
        {"ok false", receipt(lower, QStringLiteral("sent"), at, false), false},
        {"field missing", R"({"ok":true,"ticketId":"x"})", false},
        {"not JSON", "<html>", false},
    };
    for (const auto& c : cases) {
        bool accepted = true;
        try {
            EXPECT_EQ(FeedbackHTTPTransport::validateReceipt(c.body, payload), lower) << c.what;
        } catch (const FeedbackTransportError& error) {
            accepted = false;
            EXPECT_EQ(error.failure(), FeedbackTransportFailure::invalidReceipt);
        }
        EXPECT_EQ(accepted, c.accepted) << c.what;
    }
}

TEST(FeedbackReceiptTest, BatchReceiptRules)
{
    FeedbackEventBatch batch = test::batchOf(test::failureEvent());
    batch.events.append(test::failureEvent());
    const FeedbackPayload payload(batch);
    const QJsonObject good = batchReceiptFor(batch);
    auto changed = [&](const QString& key, const QJsonValue& value) {
        QJsonObject receipt = good;
        receipt.insert(key, value);
        return json::write(receipt);
    };
    QJsonArray reversed;
    reversed.append(batch.events[1].id.toString());
    reversed.append(batch.events[0].id.toString(QUuid::WithoutBraces));
    QJsonArray repeated;
    repeated.append(batch.events[0].id.toString(QUuid::WithoutBraces));
    repeated.append(batch.events[0].id.toString(QUuid::WithoutBraces));
    QJsonArray reversedBare;
    reversedBare.append(batch.events[1].id.toString(QUuid::WithoutBraces));
    reversedBare.append(batch.events[0].id.toString(QUuid::WithoutBraces));
    const struct {
        const char* what;
        QByteArray body;
        bool accepted;
    } cases[] = {
        {"as sent", json::write(good), true},
        {"ids in another order", changed(QStringLiteral("acknowledgedEventIds"), reversedBare), true},
        {"braced id", changed(QStringLiteral("acknowledgedEventIds"), reversed), false},
        {"repeated id", changed(QStringLiteral("acknowledgedEventIds"), repeated), false},
        {"counts do not add up", changed(QStringLiteral("accepted"), 1), false},
        {"negative duplicates", changed(QStringLiteral("duplicates"), -1), false},
        {"another batch", changed(QStringLiteral("batchId"), QUuid::createUuid().toString(QUuid::WithoutBraces)), false},
        {"ok false", changed(QStringLiteral("ok"), false), false},
    };
    for (const auto& c : cases) {
        bool accepted = true;
        try {
            EXPECT_EQ(FeedbackHTTPTransport::validateReceipt(c.body, payload),
                      batch.batchId.toString(QUuid::WithoutBraces).toUpper())
                << c.what;
        } catch (const FeedbackTransportError&) {
            accepted = false;
        }
        EXPECT_EQ(accepted, c.accepted) << c.what;
    }
}

} // namespace
} // namespace qm
