// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/FeedbackFixtures.h"

#include "base/Json.h"
#include "health/FeedbackPayload.h"
#include "health/ProductHealthEmail.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::validTicket;

struct MessageCase {
    const char* what;
    QString message;
    bool valid;
};

TEST(FeedbackRecordsTest, TicketMessageRules)
{
    const QString outsideBasicPlane = QString::fromUcs4(U"\U0001F600");
    const MessageCase cases[] = {
        {"6,000 UTF-16 units", QString(6000, QLatin1Char('a')), true},
        {"6,001 UTF-16 units", QString(6001, QLatin1Char('a')), false},
        {"a character outside the basic plane counts twice", QString(5999, QLatin1Char('a')) + outsideBasicPlane,
         false},
        {"only spaces and line breaks", QStringLiteral("  \n\t \r\n "), false},
        {"tab, line feed and carriage return", QStringLiteral("one\ttwo\nthree\rfour"), true},
        {"U+0007", QStringLiteral("ring") + QChar(0x07), false},
        {"U+007F", QStringLiteral("del") + QChar(0x7F), false},
        {"U+000B", QStringLiteral("vt") + QChar(0x0B), false},
    };
    for (const MessageCase& c : cases)
        EXPECT_EQ(validTicket(c.message).isValid(), c.valid) << c.what;
}

TEST(FeedbackRecordsTest, ReplyAddressRule)
{
    const QString domain = QStringLiteral("@example.com");
    const struct {
        QString address;
        bool valid;
    } cases[] = {
        {QStringLiteral("someone@example.com"), true},
        {QString(254 - domain.size(), QLatin1Char('a')) + domain, true},
        {QString(255 - domain.size(), QLatin1Char('a')) + domain, false},
        {QStringLiteral("someone@example.c"), false},
        {QStringLiteral("someone@example.co"), true},
        {QStringLiteral("someone@-example.com"), false},
        {QStringLiteral("someone@example-.com"), false},
        {QStringLiteral("someone@.example.com"), false},
        {QStringLiteral("someone@example.com\n"), false},
        {QStringLiteral("some one@example.com"), false},
        {QStringLiteral("   "), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidFeedbackEmail(c.address), c.valid) << c.address.toStdString();
        FeedbackTicket ticket = validTicket();
        ticket.replyEmail = c.address;
        EXPECT_EQ(ticket.isValid(), c.valid) << c.address.toStdString();
    }
}

TEST(FeedbackRecordsTest, EventListRules)
{
    using test::failureEvent;
    using test::usageEvent;
    QList<FeedbackEvent> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.append(failureEvent());
    QList<FeedbackEvent> twentyOne = twenty;
    twentyOne.append(failureEvent());
    const FeedbackEvent repeated = failureEvent();
    FeedbackEvent withDuration = usageEvent();
    withDuration.durationMs = FeedbackEvent::maxDurationMs;
    FeedbackEvent tooLong = usageEvent();
    tooLong.durationMs = FeedbackEvent::maxDurationMs + 1;
    FeedbackEvent negative = usageEvent();
    negative.durationMs = -1;
    FeedbackEvent usageWithCode = usageEvent();
    usageWithCode.code = FeedbackErrorCode::network;
    FeedbackEvent failureWithoutCode = failureEvent();
    failureWithoutCode.code.reset();
    FeedbackEvent fingerprintOnFailure = failureEvent();
    fingerprintOnFailure.fingerprint = QString(64, QLatin1Char('a'));
    FeedbackEvent crash = failureEvent();
    crash.name = FeedbackEventName::crashRecovered;
    crash.fingerprint = QString(64, QLatin1Char('a'));
    FeedbackEvent upperCaseCrash = crash;
    upperCaseCrash.fingerprint = QString(64, QLatin1Char('A'));

    const struct {
        const char* what;
        QList<FeedbackEvent> events;
        FeedbackChannel channel;
        bool valid;
    } cases[] = {
        {"empty list", {}, FeedbackChannel::diagnostics, true},
        {"20 events", twenty, FeedbackChannel::diagnostics, true},
        {"21 events", twentyOne, FeedbackChannel::diagnostics, false},
        {"repeated id", {repeated, repeated}, FeedbackChannel::diagnostics, false},
        {"usage name in diagnostics", {usageEvent()}, FeedbackChannel::diagnostics, false},
        {"failure in usage", {failureEvent()}, FeedbackChannel::usage, false},
        {"duration at the limit", {withDuration}, FeedbackChannel::usage, true},
        {"duration over the limit", {tooLong}, FeedbackChannel::usage, false},
        {"negative duration", {negative}, FeedbackChannel::usage, false},
        {"usage event with a code", {usageWithCode}, FeedbackChannel::usage, false},
        {"failure without a code", {failureWithoutCode}, FeedbackChannel::diagnostics, true},
        {"fingerprint on a failure", {fingerprintOnFailure}, FeedbackChannel::diagnostics, false},
        {"crash with fingerprint", {crash}, FeedbackChannel::diagnostics, true},
        {"upper-case fingerprint", {upperCaseCrash}, FeedbackChannel::diagnostics, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FeedbackEvent::isValid(c.events, c.channel), c.valid) << c.what;

    // The same limits hold for a ticket's attachment and a report.
    FeedbackTicket ticket = validTicket();
    ticket.diagnostics = QList<FeedbackEvent>{};
    EXPECT_TRUE(ticket.isValid());
    ticket.diagnostics = twentyOne;
    EXPECT_FALSE(ticket.isValid());
    FeedbackEventBatch batch = test::batchOf(failureEvent());
    EXPECT_TRUE(batch.isValid());
    batch.events = twentyOne;
    EXPECT_FALSE(batch.isValid());
    batch.events.clear();
    EXPECT_FALSE(batch.isValid());
}

TEST(FeedbackRecordsTest, MetadataRules)
{
    const struct {
        const char* what;
        void (*change)(FeedbackMetadata&);
        bool valid;
    } cases[] = {
        {"this system's platform", [](FeedbackMetadata& m) { m.platform = QStringLiteral("linux"); }, true},
        {"another client's platform", [](FeedbackMetadata& m) { m.platform = QStringLiteral("iOS"); }, true},
        {"an unknown platform", [](FeedbackMetadata& m) { m.platform = QStringLiteral("windows"); }, false},
        {"version with suffix", [](FeedbackMetadata& m) { m.appVersion = QStringLiteral("1.2.3-beta2"); }, true},
        {"upper-case suffix", [](FeedbackMetadata& m) { m.appVersion = QStringLiteral("1.2.3-Beta"); }, false},
        {"leading v", [](FeedbackMetadata& m) { m.appVersion = QStringLiteral("v1.2"); }, false},
        {"website", [](FeedbackMetadata& m) { m.appVersion = QStringLiteral("website"); }, true},
        {"version 0", [](FeedbackMetadata& m) { m.appVersion = QStringLiteral("0"); }, true},
        {"21-digit build", [](FeedbackMetadata& m) { m.build = QString(21, QLatin1Char('1')); }, false},
        {"three-part system", [](FeedbackMetadata& m) { m.osVersion = QStringLiteral("12.4.1"); }, true},
        {"five-part system", [](FeedbackMetadata& m) { m.osVersion = QStringLiteral("1.2.3.4.5"); }, false},
        {"unknown system", [](FeedbackMetadata& m) { m.osVersion = QStringLiteral("unknown"); }, true},
        {"2048 GiB", [](FeedbackMetadata& m) { m.memoryGB = 2048; }, true},
        {"2049 GiB", [](FeedbackMetadata& m) { m.memoryGB = 2049; }, false},
        {"negative memory", [](FeedbackMetadata& m) { m.memoryGB = -1; }, false},
        {"other locale", [](FeedbackMetadata& m) { m.locale = QStringLiteral("other"); }, true},
        {"German locale", [](FeedbackMetadata& m) { m.locale = QStringLiteral("de"); }, false},
    };
    for (const auto& c : cases) {
        FeedbackMetadata metadata = test::validMetadata();
        c.change(metadata);
        EXPECT_EQ(metadata.isValid(), c.valid) << c.what;
    }
}

TEST(FeedbackRecordsTest, CurrentMetadataIsValidAndNamesThisPlatform)
{
    const FeedbackMetadata metadata = FeedbackMetadata::current(QStringLiteral("de"));
    EXPECT_EQ(metadata.platform, u"linux");
    EXPECT_EQ(metadata.locale, u"other");
    EXPECT_TRUE(metadata.isValid());
    EXPECT_EQ(FeedbackMetadata::current(QStringLiteral("ru")).locale, u"ru");
    EXPECT_EQ(FeedbackMetadata::osVersionFrom(QStringLiteral("12")), u"12");
    EXPECT_EQ(FeedbackMetadata::osVersionFrom(QStringLiteral("bookworm/sid")), u"unknown");
}

TEST(FeedbackRecordsTest, StoredFormRoundTripsAndNeedsExactlyOneKey)
{
    FeedbackTicket ticket = validTicket();
    ticket.replyEmail = QStringLiteral("someone@example.com");
    ticket.diagnostics = QList<FeedbackEvent>{test::failureEvent()};
    const FeedbackPayload payloads[] = {FeedbackPayload(ticket), FeedbackPayload(test::batchOf(test::usageEvent()))};
    for (const FeedbackPayload& payload : payloads)
        EXPECT_EQ(FeedbackPayload::fromStoredJson(payload.toStoredJson()), payload);

    QJsonObject both = FeedbackPayload(ticket).toStoredJson();
    both.insert(QStringLiteral("events"), FeedbackPayload(test::batchOf(test::usageEvent())).toStoredJson().value(
                                              QStringLiteral("events")));
    for (const QJsonObject& wrong : {both, QJsonObject{}}) {
        try {
            FeedbackPayload::fromStoredJson(wrong);
            ADD_FAILURE() << "decoded";
        } catch (const json::JsonError& error) {
            EXPECT_STREQ(error.what(), "Invalid number of keys found, expected one.");
        }
    }
}

TEST(FeedbackRecordsTest, DecodingTakesTheTicketConstantsButKeepsABatchRevision)
{
    QJsonObject ticket = validTicket().toJson();
    ticket.insert(QStringLiteral("action"), QStringLiteral("other"));
    ticket.insert(QStringLiteral("consentRevision"), QStringLiteral("old"));
    ticket.insert(QStringLiteral("schemaVersion"), 7);
    const QJsonObject written = FeedbackTicket::fromJson(ticket).toJson();
    EXPECT_EQ(written.value(QStringLiteral("action")).toString(), u"supportSubmit");
    EXPECT_EQ(written.value(QStringLiteral("consentRevision")).toString(), u"2026-09-28-v1");
    EXPECT_EQ(written.value(QStringLiteral("schemaVersion")).toInt(), 1);

    QJsonObject batch = test::batchOf(test::usageEvent()).toJson();
    batch.insert(QStringLiteral("consentRevision"), QStringLiteral("2025-01-01-v0"));
    const FeedbackEventBatch decoded = FeedbackEventBatch::fromJson(batch);
    EXPECT_EQ(decoded.consentRevision, u"2025-01-01-v0");
    EXPECT_FALSE(decoded.isValid());
}

TEST(FeedbackRecordsTest, DecodingRefusesUnknownCasesAndFractionalDates)
{
    QJsonObject ticket = validTicket().toJson();
    ticket.insert(QStringLiteral("context"), QStringLiteral("kitchen"));
    EXPECT_THROW(FeedbackTicket::fromJson(ticket), json::JsonError);
    QJsonObject event = test::failureEvent().toJson();
    event.insert(QStringLiteral("occurredAt"), QStringLiteral("2026-10-01T12:00:00.5Z"));
    EXPECT_THROW(FeedbackEvent::fromJson(event), json::JsonError);
}

TEST(FeedbackRecordsTest, RequestBodyIsTheBareRecordWithSortedKeysAndPlainSlashes)
{
    const FeedbackTicket ticket = validTicket(QStringLiteral("a/b"));
    const QByteArray body = *FeedbackPayload(ticket).requestBody();
    EXPECT_TRUE(body.contains("\"a/b\""));
    const QJsonObject object = json::parseObject(body);
    EXPECT_EQ(object.value(QStringLiteral("action")).toString(), u"supportSubmit");
    EXPECT_FALSE(object.contains(QStringLiteral("ticket")));
    EXPECT_LT(body.indexOf("\"action\""), body.indexOf("\"context\""));
    EXPECT_EQ(object.value(QStringLiteral("id")).toString(), ticket.id.toString(QUuid::WithoutBraces).toUpper());
}

} // namespace
} // namespace qm
