// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Json.h"
#include "library/HistoryItem.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTimeZone>

#include <functional>
#include <limits>

namespace qm {
namespace {

// Checks how a history item compares its text with its timed segments, and how it goes to JSON and
// comes back. The first three helpers build items, segments and words in memory, with the fixed
// times 0 and 1 because the word tests look at text alone. requiredOnly gives the JSON tests a
// minimal item, which they then fill up, alter or break one field at a time. Nothing here reads or
// writes files, and the tests share no state, so they can run in any order.
HistoryItem itemWith(const QString& text, std::vector<HistorySegment> segments)
{
    HistoryItem item;
    item.text = text;
    item.segments = std::move(segments);
    return item;
}

HistorySegment segment(const QString& text, std::optional<std::vector<HistoryWord>> words = std::nullopt)
{
    // Leaving out the words gives a segment with no word list at all, which is not the same as one
    // with an empty list; the normalizing test tells the two apart.
    return HistorySegment{0, 1, text, std::nullopt, std::move(words)};
}

std::vector<HistoryWord> words(std::initializer_list<const char*> texts)
{
    std::vector<HistoryWord> list;
    for (const char* text : texts)
        list.push_back(HistoryWord{QString::fromUtf8(text), 0, 1});
    return list;
}

TEST(HistoryItemWords, WhitespaceRunsAndCanonicalEquivalenceCountAsTheSameWords)
{
    struct Case {
        QString text;
        QString joined;
        bool same;
    };
    // The equal pairs cover runs of blanks, tabs and line ends, U+2028, no-break and ideographic
    // spaces, and é as one code point against e plus U+0301. The unequal ones set the limit: a
    // blank may change its kind or length but not vanish, so "Helloworld" is not "Hello world".
    const Case cases[] = {
        {QStringLiteral("Hello,  world"), QStringLiteral("Hello, world"), true},
        {QStringLiteral(" Hello,\t\r\nworld\u2028"), QStringLiteral("Hello, world"), true},
        {QStringLiteral("caf\u00e9\u00a0au\u3000lait"), QStringLiteral("cafe\u0301 au lait"), true},
        {QStringLiteral("Hello, there"), QStringLiteral("Hello, world"), false},
        {QStringLiteral("Helloworld"), QStringLiteral("Hello world"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HistoryItem::sameWords(c.text, c.joined), c.same) << c.text.toStdString();
}

TEST(HistoryItemWords, NormalizeKeepsMatchingTimingsAndDropsDisagreeingOnes)
{
    // With no segments there is nothing to disagree with the text, so the item counts as matching.
    HistoryItem empty = itemWith(QStringLiteral("anything"), {});
    EXPECT_TRUE(empty.segmentsMatchText());
    empty.normalizeText();
    EXPECT_TRUE(empty.segments.empty());

    // The segments join to "Hello, world" while the text says "Hello, there". The text wins: it
    // stays as edited and both segments go, even the one that still fits.
    HistoryItem edited = itemWith(QStringLiteral("Hello, there"), {segment("Hello,"), segment("world")});
    EXPECT_FALSE(edited.segmentsMatchText());
    edited.normalizeText();
    EXPECT_TRUE(edited.segments.empty());
    EXPECT_EQ(edited.text, QStringLiteral("Hello, there"));

    // Joined, the segments give the item's text, so they stay. Words are then judged segment by
    // segment: " Hel", "lo", " world" read as "Hello world" and are kept, while " Hello", " word"
    // do not read as "Hello world." and are dropped without touching that segment's text.
    HistoryItem timed = itemWith(QStringLiteral("Hello world Hello world. Quiet."),
        {segment("Hello world", words({" Hel", "lo", " world"})), segment("Hello world.", words({" Hello", " word"})),
            segment("Quiet.", std::vector<HistoryWord>{})});
    // A segment with empty text adds no word to the joined text, so the match still holds and it
    // must survive as the fourth.
    timed.segments.push_back(segment("", std::nullopt));
    timed.normalizeText();
    ASSERT_EQ(timed.segments.size(), 4u);
    EXPECT_EQ(timed.segments[0].words, words({" Hel", "lo", " world"}));
    EXPECT_FALSE(timed.segments[1].words.has_value());
    EXPECT_EQ(timed.segments[1].text, QStringLiteral("Hello world."));
    ASSERT_TRUE(timed.segments[2].words.has_value());
    EXPECT_TRUE(timed.segments[2].words->empty());
    EXPECT_FALSE(timed.segments[3].words.has_value());
}

HistoryItem requiredOnly()
{
    HistoryItem item;
    item.id = QUuid::fromString(QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"));
    // The 456 milliseconds are there to show that JSON holds whole seconds.
    item.createdAt = QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30, 456), Qt::UTC);
    item.sourceName = QStringLiteral("talk.m4a");
    item.sourceType = HistorySource::voiceMemo;
    item.model = QStringLiteral("tiny");
    item.text = QStringLiteral("hi");
    return item;
}

TEST(HistoryItemJson, RequiredFieldsOnlyGiveSevenKeysAndNoNulls)
{
    const QJsonObject object = requiredOnly().toJson();
    // QJsonObject returns its keys sorted, hence the alphabetical list. Optional fields that are
    // unset must be absent, not null.
    EXPECT_EQ(object.keys(),
        (QStringList{"createdAt", "id", "model", "segments", "sourceName", "sourceType", "text"}));
    EXPECT_EQ(object.value("id").toString(), QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"));
    EXPECT_EQ(object.value("createdAt").toString(), QStringLiteral("2024-05-01T10:20:30Z"));
    EXPECT_EQ(object.value("sourceType").toString(), QStringLiteral("voice_memo"));
    // A missing key would also read as an array of size 0; it is the key list above that proves
    // the array was written.
    EXPECT_EQ(object.value("segments").toArray().size(), 0);
}

TEST(HistoryItemJson, EveryFieldReadsBackEqual)
{
    HistoryItem item = requiredOnly();
    // Takes the time back to a whole second, or the item read back would differ by the
    // milliseconds that JSON drops.
    item.createdAt = item.createdAt.addMSecs(-456);
    item.language = QStringLiteral("ru");
    item.folderID = QUuid::createUuid();
    item.folderName = QStringLiteral("Channel");
    item.audioPath = QStringLiteral("/tmp/a b.m4a");
    item.videoMetadata = VideoMetadata{};
    item.videoMetadata->title = QStringLiteral("T");
    item.videoMetadata->averageRating = 4.5;
    item.segments = {HistorySegment{0.1f, 3.3333333f, QStringLiteral("hi"), QStringLiteral("S1"),
        std::vector<HistoryWord>{{QStringLiteral(" hi"), 1e-7f, 123456.79f}}}};
    // Going through bytes, not just the object, also tests that the floats survive being printed
    // and parsed.
    const QByteArray bytes = json::write(item.toJson());
    EXPECT_EQ(HistoryItem::fromJson(json::parseObject(bytes)), item);
    EXPECT_TRUE(bytes.contains("0.1,")) << bytes.constData(); // the float's short form, not 0.100000001
}

TEST(HistoryItemJson, EqualityAndHashingCoverNestedFields)
{
    HistoryItem base = requiredOnly();
    base.segments = {HistorySegment{0, 1, QStringLiteral("hi"), {}, std::vector<HistoryWord>{{" hi", 0, 1}}}};
    base.videoMetadata = VideoMetadata{};
    base.videoMetadata->chapters = std::vector<VideoMetadata::Chapter>{{0.0, 1.0, QStringLiteral("c")}};
    // Each change touches one field, from the item down to a word's end time. A set but null
    // language and an empty tag list must count as different from unset ones.
    const std::vector<std::function<void(HistoryItem&)>> changes = {
        [](HistoryItem& i) { i.createdAt = i.createdAt.addMSecs(1); },
        [](HistoryItem& i) { i.sourceType = HistorySource::dictation; },
        [](HistoryItem& i) { i.language = QString(); },
        [](HistoryItem& i) { i.folderName = QStringLiteral("f"); },
        [](HistoryItem& i) { i.audioPath = QStringLiteral("/a"); },
        [](HistoryItem& i) { i.segments[0].speakerId = QStringLiteral("S"); },
        [](HistoryItem& i) { (*i.segments[0].words)[0].end = 2; },
        [](HistoryItem& i) { i.segments[0].words.reset(); },
        [](HistoryItem& i) { (*i.videoMetadata->chapters)[0].title = QStringLiteral("d"); },
        [](HistoryItem& i) { i.videoMetadata->tags = QStringList{}; },
    };
    HistoryItem copy = base;
    EXPECT_EQ(copy, base);
    EXPECT_EQ(qHash(copy), qHash(base));
    for (std::size_t n = 0; n < changes.size(); ++n) {
        HistoryItem changed = base;
        changes[n](changed);
        EXPECT_NE(changed, base) << n;
        // Unequal values may share a hash in general; demanding a difference here exposes a field
        // that qHash leaves out.
        EXPECT_NE(qHash(changed), qHash(base)) << n;
    }
}

TEST(HistoryItemJson, NonFiniteNumbersAreRefused)
{
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        HistoryItem item = requiredOnly();
        item.segments = {HistorySegment{0, bad, QStringLiteral("hi")}};
        EXPECT_THROW(item.toJson(), json::JsonError);
        item.segments = {HistorySegment{0, 1, QStringLiteral("hi"), {}, std::vector<HistoryWord>{{"hi", bad, 1}}}};
        EXPECT_THROW(item.toJson(), json::JsonError);
        // The bad segment has to go first, or it would cause the throw and the rating would go
        // untested.
        item.segments.clear();
        item.videoMetadata = VideoMetadata{};
        item.videoMetadata->averageRating = bad;
        EXPECT_THROW(item.toJson(), json::JsonError);
    }
}

TEST(HistoryItemJson, ReadingAcceptsExtraKeysAndNullsAndRejectsMalformedFiles)
{
    QJsonObject base = requiredOnly().toJson();
    base.insert("somethingNew", 1);
    base.insert("language", QJsonValue::Null);
    base.insert("id", base.value("id").toString().toLower());
    const HistoryItem read = HistoryItem::fromJson(base);
    EXPECT_FALSE(read.language.has_value());
    EXPECT_EQ(read.id, requiredOnly().id);

    // Each pair spoils one key of a valid object, and Undefined means the key is removed. Null is
    // refused for the required model although it was accepted for language above. The source type
    // must be the stored "voice_memo", and the time needs its T and Z and no fraction.
    const std::vector<std::pair<QString, QJsonValue>> broken = {
        {"segments", QJsonValue::Undefined},
        {"model", QJsonValue::Null},
        {"sourceType", "voiceMemo"},
        {"createdAt", "2024-05-01 10:20:30"},
        {"createdAt", "2024-05-01T10:20:30.5Z"},
        {"id", "not-a-uuid"},
        {"text", 5},
        {"folderID", 3},
        {"segments", QJsonArray{QJsonObject{{"start", 0}, {"end", "1"}, {"text", "x"}}}},
        {"segments", QJsonArray{QJsonObject{{"start", 0}, {"end", 1}, {"text", "x"}, {"words", QJsonArray{1}}}}},
        {"videoMetadata", QJsonObject{{"duration", "long"}}},
    };
    for (const auto& [key, value] : broken) {
        QJsonObject object = requiredOnly().toJson();
        if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);
        EXPECT_THROW(HistoryItem::fromJson(object), json::JsonError) << key.toStdString();
    }
}

} // namespace
} // namespace qm
