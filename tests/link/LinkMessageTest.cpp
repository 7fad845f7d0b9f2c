// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkTestRecords.h"

#include "base/Json.h"
#include "link/LinkJson.h"
#include "link/LinkTexts.h"
#include "link/QMLinkError.h"
#include "link/QMLinkMessage.h"
#include "link/QMTaskQueueError.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonDocument>

#include <functional>
#include <limits>

namespace qm {
namespace {

using Kind = QMLinkMessage::Kind;
// A fixed time in seconds since the 2001 reference date. It is passed both to make() and to
// validate(), so the boundary cases below do not depend on the real clock.
constexpr double now = 800000000.0;

// Builds a message dated exactly `now`, so it is fresh by construction and a case changes just the
// field it is about.
QMLinkMessage message(Kind kind = Kind::generate)
{
    return QMLinkMessage::make(kind, QUuid::createUuid(), now);
}

// The key of the error a check throws, empty when it passes.
QString failureOf(const std::function<void()>& check)
{
    // Only LinkTextError is turned into a key; an exception of another type leaves this function
    // and fails the test. The empty string returned on success equals the `{}` that the case
    // tables use for "passes".
    try {
        check();
    } catch (const LinkTextError& error) {
        return error.key();
    }
    return QString();
}

// Goes through the encoded bytes so that checks see what is really sent. Bytes that do not parse
// give an empty object, which then fails the key checks.
QJsonObject encodedObject(const QMLinkMessage& m)
{
    return QJsonDocument::fromJson(m.encode()).object();
}

TEST(LinkMessage, AMinimalMessageHasExactlySixKeysAndItsDateOnThe2001Epoch)
{
    const double atCreation = linkjson::nowSinceReferenceDate();
    const QMLinkMessage m = QMLinkMessage::make(Kind::hello, QUuid::createUuid(), atCreation);
    const QJsonObject object = encodedObject(m);
    QStringList keys = object.keys();
    keys.sort();
    // Comparing the whole list catches optional fields written as null as well as missing keys:
    // request, image, capabilities and task must not appear at all when unset.
    EXPECT_EQ(keys, (QStringList{"created", "id", "kind", "session", "system", "text"}));
    EXPECT_EQ(object.value("id").toString(), m.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(object.value("kind").toString(), QStringLiteral("hello"));
    const double unixSeconds = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    // 978307200 is the Unix time of 2001-01-01 00:00 UTC, so subtracting it moves the Unix clock
    // to the reference date. The 5 seconds allow for the time between the two clock readings.
    EXPECT_NEAR(object.value("created").toDouble(), unixSeconds - 978307200.0, 5.0);
}

TEST(LinkMessage, DecodingIsStrictAboutRequiredKeysAndLenientAboutOptionalOnes)
{
    const QByteArray good = message().encode();
    QJsonObject object = QJsonDocument::fromJson(good).object();

    // For an optional key null means the same as absent, and an unknown key is skipped, so a peer
    // that sends more fields can still be understood.
    QJsonObject withNulls = object;
    withNulls.insert("request", QJsonValue::Null);
    withNulls.insert("image", QJsonValue::Null);
    withNulls.insert("unknownKey", 5);
    const QMLinkMessage decoded = QMLinkMessage::decode(QJsonDocument(withNulls).toJson());
    EXPECT_FALSE(decoded.request);
    EXPECT_FALSE(decoded.image);

    // Undefined marks a key to take out; the other entries put in a value of the wrong type or
    // form. The last two show that leniency ends at absence: an optional key that is present with
    // bad Base64 or a non-array is refused.
    const std::vector<std::pair<const char*, QJsonValue>> broken{
        {"text", QJsonValue::Undefined}, {"system", QJsonValue::Undefined}, {"id", QJsonValue::Undefined},
        {"kind", QStringLiteral("shout")}, {"created", QStringLiteral("now")}, {"session", QStringLiteral("x")},
        {"text", 5},                       {"image", QStringLiteral("***")}, {"capabilities", QStringLiteral("a")}};
    for (const auto& [key, value] : broken) {
        // Each case starts from a copy of the good object, so exactly one thing is wrong at a
        // time.
        QJsonObject changed = object;
        if (value.isUndefined())
            changed.remove(key);
        else
            changed.insert(key, value);
        EXPECT_THROW(QMLinkMessage::decode(QJsonDocument(changed).toJson()), json::JsonError) << key;
    }
}

TEST(LinkMessage, EveryFieldRoundTripsIncludingTheLargestStorableRevision)
{
    QMLinkMessage m = message(Kind::taskSnapshot);
    m.request = QUuid::createUuid();
    m.text = QStringLiteral("ответ \"quoted\" / slash");
    m.system = QStringLiteral("sys");
    // The length is given because the data begins with a zero byte; without it the constructor
    // would stop there and store nothing. The 0xff byte is not valid UTF-8, so the image survives
    // only if it is encoded as binary.
    m.image = QByteArray("\x00\x01\xff", 3);
    m.capabilities = QStringList{QString::fromUtf8(durableTasksCapability)};
    QMQueuedTask task = test::waitingTask(QUuid::createUuid());
    // This is 2^64 - 2, far above 2^53, where doubles stop holding each integer. Passed through a
    // double it would become 2^64, so the number has to be written and read as an integer.
    task.revision = 18446744073709551614ULL;
    task.state = QMTaskState::completed;
    task.payload->chatID = QUuid::createUuid();
    task.payload->image = QByteArray(10, 'i');
    m.task = task;
    const QByteArray encoded = m.encode();
    // Checks the digits in the raw text, since an encoder and a decoder that rounded alike might
    // hide the loss from a round trip.
    EXPECT_TRUE(encoded.contains("\"revision\":18446744073709551614")) << encoded.constData();
    const QMLinkMessage back = QMLinkMessage::decode(encoded);
    EXPECT_EQ(back.id, m.id);
    EXPECT_EQ(back.request, m.request);
    EXPECT_EQ(back.text, m.text);
    EXPECT_EQ(back.image, m.image);
    EXPECT_EQ(back.capabilities, m.capabilities);
    ASSERT_TRUE(back.task);
    EXPECT_EQ(*back.task, task);
    EXPECT_EQ(back.task->revision, 18446744073709551614ULL);
}

TEST(LinkMessage, ValidateChecksFreshnessSizesAndCapabilitiesAtTheirBoundaries)
{
    const QString stale = QString::fromUtf8(linktext::staleOrTooLarge);
    const QString caps = QString::fromUtf8(linktext::badCapabilities);
    struct Case {
        const char* name;
        std::function<void(QMLinkMessage&)> change;
        QString expected;
    };
    // The date limit is exclusive on both sides: exactly 300 seconds off fails and 299.9 passes.
    // The size limits are inclusive and count UTF-8 bytes, not characters: 60001 Cyrillic letters
    // take 2 bytes each, so 120002 bytes exceed the 120000 allowed.
    const std::vector<Case> cases{
        {"300 s old", [](QMLinkMessage& m) { m.created = now - 300; }, stale},
        {"300 s ahead", [](QMLinkMessage& m) { m.created = now + 300; }, stale},
        {"299.9 s old", [](QMLinkMessage& m) { m.created = now - 299.9; }, {}},
        {"299.9 s ahead", [](QMLinkMessage& m) { m.created = now + 299.9; }, {}},
        {"text 120000 bytes", [](QMLinkMessage& m) { m.text = QString(120000, 'a'); }, {}},
        {"text 120001 bytes", [](QMLinkMessage& m) { m.text = QString(120001, 'a'); }, stale},
        {"60001 Cyrillic letters", [](QMLinkMessage& m) { m.text = QString(60001, QChar(0x0436)); }, stale},
        {"system 8000 bytes", [](QMLinkMessage& m) { m.system = QString(8000, 's'); }, {}},
        {"system 8001 bytes", [](QMLinkMessage& m) { m.system = QString(8001, 's'); }, stale},
        {"image 4000000 bytes", [](QMLinkMessage& m) { m.image = QByteArray(4000000, 'i'); }, {}},
        {"image 4000001 bytes", [](QMLinkMessage& m) { m.image = QByteArray(4000001, 'i'); }, stale},
        {"eight 64-character capabilities", [](QMLinkMessage& m) { m.capabilities = QStringList(8, QString(64, 'c')); }, {}},
        {"nine capabilities", [](QMLinkMessage& m) { m.capabilities = QStringList(9, QStringLiteral("c")); }, caps},
        {"a 65-character capability", [](QMLinkMessage& m) { m.capabilities = QStringList{QString(65, 'c')}; }, caps},
        {"64 accented characters", [](QMLinkMessage& m) {
             // Each "e" gains a combining accent, giving 128 code units but 64 characters as a
             // reader sees them. The capability limit counts the latter, so this passes where 65
             // plain letters fail.
             m.capabilities = QStringList{QString(64, 'e').replace(QStringLiteral("e"), QStringLiteral("e\u0301"))};
         }, {}},
        {"an empty capability list", [](QMLinkMessage& m) { m.capabilities = QStringList{}; }, {}},
        {"large text before bad capabilities", [](QMLinkMessage& m) {
             // Both rules are broken here to fix their order: the size check comes first, so its
             // text is the one reported.
             m.text = QString(120001, 'a');
             m.capabilities = QStringList(9, QStringLiteral("c"));
         }, stale},
    };
    for (const Case& c : cases) {
        QMLinkMessage m = message();
        // The change is applied to a message built anew for each case, so cases cannot influence
        // one another and their order does not matter.
        c.change(m);
        EXPECT_EQ(failureOf([&] { m.validate(now); }), c.expected) << c.name;
    }
}

TEST(LinkMessage, AnAttachedTaskIsCheckedWithTheTaskRules)
{
    QMLinkMessage m = message(Kind::taskSubmit);
    m.task = test::waitingTask(QUuid::createUuid());
    // The message itself is fresh and small, so the error can only come from the attached task,
    // and it keeps the task rule's own text.
    m.task->payload.reset();
    EXPECT_EQ(failureOf([&] { m.validate(now); }), QString::fromUtf8(linktext::noSourceMaterial));
}

TEST(TaskRecord, PayloadAndTaskLimitsPassOrFailAtTheirExactBoundaries)
{
    const QString material = QString::fromUtf8(linktext::materialTooLarge);
    const QString record = QString::fromUtf8(linktext::badTaskRecord);
    struct Case {
        const char* name;
        std::function<void(QMQueuedTask&)> change;
        QString expected;
    };
    const QString twoByte(1, QChar(0x00e9)); // é: one character, two bytes
    // The payload's text fields are limited in characters, and prompt and system in bytes as well.
    // The emoji with an accent is one character of 6 bytes, so 24000 of them meet the character
    // limit yet take 144000 bytes, over the 100000 allowed.
    const std::vector<Case> cases{
        {"blank prompt", [](QMQueuedTask& t) { t.payload->prompt = QStringLiteral(" \n\t "); }, material},
        {"prompt of 24000 characters", [](QMQueuedTask& t) { t.payload->prompt = QString(24000, 'p'); }, {}},
        {"prompt of 24001 characters", [](QMQueuedTask& t) { t.payload->prompt = QString(24001, 'p'); }, material},
        {"prompt of 24000 characters over 100000 bytes",
         [](QMQueuedTask& t) { t.payload->prompt = QString::fromUtf8("😀\u0301").repeated(24000); }, material},
        {"system of 2000 characters in 8001 bytes", [](QMQueuedTask& t) {
             // Built to miss the byte limit by one while meeting the character limit: 1999 emoji
             // of 4 bytes make 7996, and the last character is "e" with two accents, 1 + 2 + 2 = 5
             // bytes. That is 2000 characters in 8001 bytes.
             t.payload->system = QString::fromUtf8("😀").repeated(1999) + QStringLiteral("e\u0301\u0301");
         }, material},
        {"system of 2001 characters", [](QMQueuedTask& t) { t.payload->system = QString(2001, 's'); }, material},
        {"title of 200", [](QMQueuedTask& t) { t.payload->title = QString(200, 't'); }, {}},
        {"title of 201", [](QMQueuedTask& t) { t.payload->title = QString(201, 't'); }, material},
        {"image of 4000000", [](QMQueuedTask& t) { t.payload->image = QByteArray(4000000, 'i'); }, {}},
        {"image of 4000001", [](QMQueuedTask& t) { t.payload->image = QByteArray(4000001, 'i'); }, material},
        {"displayPrompt of 2001", [](QMQueuedTask& t) { t.payload->displayPrompt = QString(2001, 'd'); }, material},
        {"targetLanguage of 80", [](QMQueuedTask& t) { t.payload->targetLanguage = QString(80, 'l'); }, {}},
        {"targetLanguage of 81", [](QMQueuedTask& t) { t.payload->targetLanguage = QString(81, 'l'); }, material},
        {"sourceFingerprint of 64", [](QMQueuedTask& t) { t.payload->sourceFingerprint = QString(64, 'f'); }, {}},
        {"sourceFingerprint of 65", [](QMQueuedTask& t) { t.payload->sourceFingerprint = QString(65, 'f'); }, material},
        {"revision 2^64 - 2", [](QMQueuedTask& t) { t.revision = 18446744073709551614ULL; }, {}},
        {"revision 2^64 - 1", [](QMQueuedTask& t) { t.revision = std::numeric_limits<quint64>::max(); }, record},
        {"result of 120000 bytes", [](QMQueuedTask& t) { t.result = QString(60000, QChar(0x0436)); }, {}},
        {"result of 120001 bytes", [](QMQueuedTask& t) { t.result = QString(120001, 'r'); }, record},
        {"failure of 8001 bytes", [](QMQueuedTask& t) { t.failure = QString(8001, 'f'); }, record},
        {"infinite date", [](QMQueuedTask& t) { t.created = std::numeric_limits<double>::infinity(); }, record},
        {"not-a-number date", [](QMQueuedTask& t) { t.created = std::numeric_limits<double>::quiet_NaN(); }, record},
        {"running without payload", [](QMQueuedTask& t) {
             // Dropping the payload from an unfinished task leaves nothing to work from, which has
             // an error text of its own instead of the general one for a bad record.
             t.state = QMTaskState::running;
             t.payload.reset();
         }, QString::fromUtf8(linktext::noSourceMaterial)},
        {"deleted with payload", [](QMQueuedTask& t) { t.state = QMTaskState::deleted; },
         QString::fromUtf8(linktext::deletedHasData)},
        {"deleted with a result", [](QMQueuedTask& t) {
             // The payload is removed first so that the result alone triggers the error; with both
             // present the case would repeat the one above.
             t.state = QMTaskState::deleted;
             t.payload.reset();
             t.result = QStringLiteral("r");
         }, QString::fromUtf8(linktext::deletedHasData)},
        {"clean tombstone", [](QMQueuedTask& t) {
             // A deleted task keeps its record but neither payload nor result, and in that form it
             // is valid.
             t.state = QMTaskState::deleted;
             t.payload.reset();
         }, {}},
    };
    for (const Case& c : cases) {
        // The sample task comes with a payload, which the changes above dereference without a
        // check, and it must be valid as built, or the cases expected to pass would fail.
        QMQueuedTask task = test::waitingTask(QUuid::createUuid());
        c.change(task);
        EXPECT_EQ(failureOf([&] { task.validate(); }), c.expected) << c.name;
    }
}

TEST(TaskRecord, JsonLeavesAbsentValuesOutAndReadsBackEqual)
{
    QMQueuedTask tombstone = test::waitingTask(QUuid::createUuid());
    tombstone.state = QMTaskState::deleted;
    tombstone.payload.reset();
    const QJsonObject tombstoneJson = tombstone.toJson();
    // An absent payload is left out as a key, not written as null.
    EXPECT_FALSE(tombstoneJson.contains("payload"));
    EXPECT_EQ(QMQueuedTask::fromJson(tombstoneJson), tombstone);

    const QMQueuedTask task = test::waitingTask(QUuid::createUuid());
    const QJsonObject payloadJson = task.toJson().value("payload").toObject();
    QStringList keys = payloadJson.keys();
    keys.sort();
    // Only the four required fields remain; unset ones such as the image, the chat id or the
    // target language must leave no key behind.
    EXPECT_EQ(keys, (QStringList{"operation", "prompt", "system", "title"}));
    // Takes the long way through text and back, so the writer and the parser are tested too, not
    // just the conversion to and from objects.
    EXPECT_EQ(QMQueuedTask::fromJson(linkjson::parseObject(linkjson::write(task.toJson()))), task);

    QJsonObject lowerCase = task.toJson();
    // Ids are written in upper case but read in either, since the text is parsed into a UUID
    // before it is compared.
    lowerCase.insert("id", lowerCase.value("id").toString().toLower());
    EXPECT_EQ(QMQueuedTask::fromJson(lowerCase).id, task.id);
    QJsonObject unknownState = task.toJson();
    // An unknown state is an error and is not mapped to a default, unlike an unknown key in a
    // message, which is ignored.
    unknownState.insert("state", QStringLiteral("paused"));
    EXPECT_THROW(QMQueuedTask::fromJson(unknownState), json::JsonError);
    QJsonObject negativeRevision = task.toJson();
    // The revision is unsigned, so a negative number has to be refused; converted silently, -1
    // would turn into the largest possible revision.
    negativeRevision.insert("revision", -1);
    EXPECT_THROW(QMQueuedTask::fromJson(negativeRevision), json::JsonError);
}

TEST(TaskRecord, PayloadsCompareAsUnicodeText)
{
    // The same word in two spellings: one code point for the accented letter, or "e" followed by a
    // combining accent. A plain QString comparison calls them different, so payload equality has
    // to compare canonically equivalent text as equal.
    QMTaskPayload composed = test::samplePayload(QStringLiteral("caf\u00e9"));
    QMTaskPayload decomposed = test::samplePayload(QStringLiteral("cafe\u0301"));
    EXPECT_EQ(composed, decomposed);
    // The text still matches, so the inequality shows that the image takes part in the comparison.
    decomposed.image = QByteArray("x");
    EXPECT_FALSE(composed == decomposed);
}

TEST(TaskRecord, OrderIsByCreationThenIdTextAndStatusTextFollowsTheRequests)
{
    QMQueuedTask a = test::waitingTask(QUuid::createUuid(), 5);
    QMQueuedTask b = test::waitingTask(QUuid::createUuid(), 5);
    // With equal creation times the id text decides, and "9" sorts before "A", so b comes first.
    a.id = QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-00000000000A"));
    b.id = QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-000000000009"));
    EXPECT_TRUE(taskOrderLess(b, a));
    // Now a is older and comes first although its id is the greater one: the id is consulted only
    // on a tie.
    b.created = 6;
    EXPECT_TRUE(taskOrderLess(a, b));

    QMQueuedTask t = a;
    t.state = QMTaskState::completed;
    // A finished task shows its final state even with a cancel request still set, because there is
    // nothing left to cancel.
    t.cancelRequested = true;
    EXPECT_STREQ(t.statusText(), linktext::stateCompleted);
    t.state = QMTaskState::running;
    EXPECT_STREQ(t.statusText(), linktext::cancelAtNextContact);
    // Both requests are set at this point, and the delete request takes precedence over the cancel
    // request in the text shown.
    t.deleteRequested = true;
    EXPECT_STREQ(t.statusText(), linktext::deleteAtNextContact);
}

} // namespace
} // namespace qm
