// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Json.h"
#include "library/HistoryItemFile.h"
#include "library/internal/ItemBlob.h"
#include "library/internal/RecordBytesReader.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <random>

namespace qm::library {
namespace {

// What Qt's parser and HistoryItem::fromJson make of the bytes; none when
// they refuse them.
std::optional<HistoryItem> throughQt(const QByteArray& bytes)
{
    // Only a JsonError counts as a refusal. An exception of another type passes through and fails
    // the test that called.
    try {
        return HistoryItem::fromJson(json::parseObject(bytes));
    } catch (const json::JsonError&) {
        return std::nullopt;
    }
}

// Whatever the reader reads, Qt's path reads to the very same item, to every
// time's bits (== does not tell a zero's sign; the index's blob keeps the
// bits); `read` tells whether the reader read it.
::testing::AssertionResult agreesWithQt(const QByteArray& bytes, bool* read = nullptr)
{
    const std::optional<HistoryItem> direct = RecordBytesReader::read(bytes);
    if (read)
        *read = direct.has_value();
    // A record the reader declines is no disagreement, since Qt's path can still take it. So
    // success here does not mean that the bytes were read; a test that needs this must look at
    // `read` too.
    if (!direct)
        return ::testing::AssertionSuccess();
    const std::optional<HistoryItem> qt = throughQt(bytes);
    if (!qt)
        return ::testing::AssertionFailure() << "read what Qt's path refuses: " << bytes.left(300).toStdString();
    if (*direct != *qt || encodeItemBlob(*direct) != encodeItemBlob(*qt))
        return ::testing::AssertionFailure() << "read otherwise than Qt's path: " << bytes.left(300).toStdString();
    return ::testing::AssertionSuccess();
}

HistoryItem plainItem()
{
    // The with... helpers below search for pieces of this item's compact JSON, such as
    // `"model":"base"` or `"start":0`. A change to a value here must be made in their patterns
    // too: a replace that finds nothing leaves the record whole, and the case then tests the plain
    // item.
    HistoryItem item;
    item.id = QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    item.createdAt = QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30), Qt::UTC);
    item.sourceName = QStringLiteral("a.wav");
    item.model = QStringLiteral("base");
    item.text = QStringLiteral("one two");
    item.segments = {HistorySegment{0, 1.5f, QStringLiteral("one two")}};
    return item;
}

// Every field the store writes, each optional one present.
HistoryItem fullItem()
{
    HistoryItem item = plainItem();
    item.sourceType = HistorySource::url;
    item.language = QStringLiteral("en");
    item.folderID = QUuid::fromString(QStringLiteral("01234567-89ab-cdef-0f1e-2d3c4b5a6978"));
    item.folderName = QStringLiteral("Talks / 2024");
    item.audioPath = QStringLiteral("/home/a/Music/a b.m4a");
    VideoMetadata video;
    // The braces and quotes inside the title matter: whoever looks for the end of the video object
    // by counting braces must pass over those within a text.
    video.title = QStringLiteral("A } talk { with \"brackets\"");
    video.duration = 3600;
    video.averageRating = 4.75;
    video.tags = QStringList{QStringLiteral("one"), QStringLiteral("two")};
    video.chapters = std::vector<VideoMetadata::Chapter>{{0.0, 12.5, QStringLiteral("Start")}};
    item.videoMetadata = video;
    item.text = QStringLiteral("Hello there. General Kenobi");
    // The segments differ in their optional parts: a speaker with words, no speaker with an empty
    // word list, and neither. An empty list and an absent one must stay apart. The times include
    // 0.1f, which has no exact binary form, and values at the ends of the normal float range, so
    // lost digits show as another float.
    item.segments = {
        HistorySegment{0.1f, 2.25f, QStringLiteral("Hello there."), QStringLiteral("SPEAKER_00"),
            std::vector<HistoryWord>{{QStringLiteral("Hello"), 0.1f, 0.6f}, {QStringLiteral(" there."), 0.6f, 2.25f}}},
        HistorySegment{2.5f, 1e-7f, QStringLiteral("General Kenobi"), std::nullopt, std::vector<HistoryWord>{}},
        HistorySegment{3.4028235e38f, 1.17549435e-38f, QString(), std::nullopt, std::nullopt},
    };
    return item;
}

// The texts the store writes with escapes, outside ASCII, in surrogate
// pairs, and the characters a UTF-8 reader gets wrong most easily.
const QString storedTexts[] = {
    QStringLiteral("\"quoted\" \\ back/slash"),
    QStringLiteral("lines\nand\ttabs\r\n\b\f"),
    QString::fromUtf16(u"\u0001\u001f\u007f controls"),
    QStringLiteral("Съешь же ещё этих мягких французских булок"),
    QStringLiteral("日本語のテキスト、かな"),
    QString::fromUtf16(u"emoji \U0001F600 and \U0010FFFF"),
    QString::fromUtf16(u"\uFEFFa byte order mark first"),
    QString::fromUtf16(u"noncharacters \uFFFF \uFFFE \uFDD0 \U0001FFFF"),
    QString::fromUtf16(u"separators \u2028\u2029 and cafe\u0301"),
    QString(),
};

TEST(RecordBytesReader, ReadsEveryRecordTheStoreWritesAsQtsPathReadsIt)
{
    std::vector<HistoryItem> items = {plainItem(), fullItem()};
    for (const QString& text : storedTexts) {
        // Each text gets an item of its own, so that a failure points to one text. It goes into
        // the record's own fields, a segment and a word, as these sit at different depths. The
        // first segment of fullItem must keep its words, for they are dereferenced here without a
        // check.
        HistoryItem item = fullItem();
        item.text = text;
        item.sourceName = text;
        item.segments[0].text = text;
        (*item.segments[0].words)[0].word = text;
        item.folderName = text;
        items.push_back(item);
    }
    for (const HistoryItem& item : items) {
        // Both layouts must be read directly; the compact one is also what the helpers below edit.
        for (const bool pretty : {true, false}) {
            const QByteArray bytes = historyfile::encode(item, pretty);
            SCOPED_TRACE(bytes.left(200).toStdString());
            bool read = false;
            EXPECT_TRUE(agreesWithQt(bytes, &read));
            EXPECT_TRUE(read) << "the store's own record is left to Qt's path";
            // EXPECT_TRUE does not stop the test, so without this check a refused record would
            // lead to dereferencing an empty optional.
            if (read) {
                // agreesWithQt compares the two paths only with each other. Comparing with the
                // item that was encoded also catches a loss that both share.
                EXPECT_EQ(*RecordBytesReader::read(bytes), item);
            }
        }
    }
}

// A record with `field` put in place of the plain item's `"model":"base"`, or
// `"text":"one two"` with the text replaced.
QByteArray withModel(const char* field)
{
    // `field` is put in as it stands, so it may hold several fields, broken JSON, or another field
    // altogether: `"language":"en"` leaves a record without a model.
    QByteArray bytes = historyfile::encode(plainItem(), false);
    return bytes.replace(R"("model":"base")", field);
}

QByteArray withText(const QByteArray& text)
{
    // The text is JSON source and is not escaped here. The pattern occurs twice in the plain
    // record, in the item and in its one segment, and replace changes both, so an expected item
    // needs the new text in both places.
    QByteArray bytes = historyfile::encode(plainItem(), false);
    return bytes.replace(R"("text":"one two")", "\"text\":\"" + text + "\"");
}

QByteArray withSegments(const char* segments)
{
    // The pattern relies on the compact form with its keys in alphabetical order. Any value may
    // take the list's place, `null` included.
    QByteArray bytes = historyfile::encode(plainItem(), false);
    return bytes.replace(R"("segments":[{"end":1.5,"start":0,"text":"one two"}])", QByteArray("\"segments\":") + segments);
}

QByteArray withStart(const char* number)
{
    // The number is passed as text so that its spelling reaches the parsers; a double could not
    // carry `+1` or `1.` there. The plain item has a single segment without words, so just one
    // start is replaced.
    QByteArray bytes = historyfile::encode(plainItem(), false);
    return bytes.replace(R"("start":0)", QByteArray("\"start\":") + number);
}

enum class Expect { read, refused, either };

// `name` is not owned: it must point to a string literal or something else that outlives the case.
// `bytes` holds its own copy.
struct Case {
    const char* name;
    QByteArray bytes;
    Expect expect;
};

// Written by hand: what another writer, an older one or a damaged disk may
// leave. `read`: the reader reads it; `refused`: Qt's path refuses it (and
// so must the reader); `either`: only that the two agree.
std::vector<Case> handWrittenCases()
{
    return {
        {"escaped units", withText(R"(\u0041\u00e9\u00E9\uD83D\uDE00\ud83d\ude00\/\u0000\uFFFF)"), Expect::read},
        {"lone surrogates as escapes", withText(R"(\uD800 \uDC00 \uDBFF)"), Expect::read},
        {"an escape Qt takes as its letter", withText(R"(\x)"), Expect::either},
        {"a short unit escape", withText(R"(\u12)"), Expect::refused},
        {"a unit escape without hex", withText(R"(\uZZZZ)"), Expect::refused},
        {"a raw tab and line break", withText("a\tb\nc"), Expect::either},
        {"an overlong form", withText("\xC0\x80"), Expect::refused},
        {"an encoded surrogate", withText("\xED\xA0\x80"), Expect::refused},
        {"past U+10FFFF", withText("\xF4\x90\x80\x80"), Expect::refused},
        {"a lead byte no UTF-8 has", withText("\xF5\x80\x80\x80"), Expect::refused},
        {"a cut sequence", withText("\xE2\x82"), Expect::refused},
        {"a lone continuation", withText("a\x80z"), Expect::refused},
        {"invalid after sixteen ASCII", withText("abcdefghijklmnopqrstuvwxyz\xFF"), Expect::refused},
        {"valid in a long run", withText("abcdefghijklmnop\xC3\xA9qrstuvwxyz\xE2\x82\xAC"), Expect::read},
        {"invalid after an escape", withText(R"(a\n)" "\xC3("), Expect::refused},
        {"null optionals", withModel(R"("model":"base","language":null,"folderID":null,"folderName":null,)"
                                     R"("videoMetadata":null,"audioPath":null)"),
            Expect::read},
        {"a null required field", withModel(R"("model":null)"), Expect::refused},
        {"a missing required field", withModel(R"("language":"en")"), Expect::refused},
        {"a number for a text", withModel(R"("model":1)"), Expect::refused},
        {"a number for a language", withModel(R"("model":"base","language":1)"), Expect::refused},
        {"an id in braces", withModel(R"("model":"base","folderID":"{6F9619FF-8B86-D011-B42D-00C04FC964FF}")"),
            Expect::refused},
        {"the null id", withModel(R"("model":"base","folderID":"00000000-0000-0000-0000-000000000000")"),
            Expect::refused},
        {"a lower-case id", withModel(R"("model":"base","folderID":"6f9619ff-8b86-d011-b42d-00c04fc964ff")"),
            Expect::read},
        {"video details of a wrong type", withModel(R"("model":"base","videoMetadata":{"duration":"long"})"),
            Expect::refused},
        {"video details as a list", withModel(R"("model":"base","videoMetadata":[])"), Expect::refused},
        {"video details broken inside", withModel(R"("model":"base","videoMetadata":{"title":"a",})"),
            Expect::refused},
        {"video details with a field of its own", withModel(R"("model":"base","videoMetadata":{"x":[[{"y":"]"}]]})"),
            Expect::read},
        {"a field of a later version", withModel(R"("model":"base","extra":{"a":[1,2]})"), Expect::either},
        {"a field given twice", withModel(R"("model":"base","model":"large")"), Expect::either},
        {"an escaped key", withModel(R"("mod\u0065l":"base")"), Expect::either},
        {"white space of every kind", withModel(" \t\r\n\"model\" \t\r\n: \t\r\n\"base\" \t\r\n"), Expect::read},
        {"a trailing comma", withModel(R"("model":"base",)"), Expect::refused},
        {"a missing comma", withModel(R"("model":"base" "language":"en")"), Expect::refused},
        {"garbage after the record", historyfile::encode(plainItem(), true) + " x", Expect::refused},
        {"a second object", historyfile::encode(plainItem(), true) + "{}", Expect::refused},
        {"white space after the record", historyfile::encode(plainItem(), true) + "\n\n", Expect::read},
        {"a byte order mark", "\xEF\xBB\xBF" + historyfile::encode(plainItem(), true), Expect::either},
        {"an unknown source", historyfile::encode(plainItem(), false).replace("\"file\"", "\"tape\""),
            Expect::refused},
        {"a time with a fraction",
            historyfile::encode(plainItem(), false).replace("10:20:30Z", "10:20:30.5Z"), Expect::refused},
        {"a time without a zone", historyfile::encode(plainItem(), false).replace("10:20:30Z", "10:20:30"),
            Expect::refused},
        {"segments as null", withSegments(R"(null)"), Expect::refused},
        {"a segment of a wrong type", withSegments(R"([1,{"end":1.5,"start":0,"text":"one two"}])"), Expect::refused},
        {"a segment without its text", withSegments(R"([{"end":1.5,"start":0}])"), Expect::refused},
        {"a word without its text", withSegments(R"([{"end":1.5,"start":0,"text":"one two","words":[{"end":1,"start":0}]}])"),
            Expect::refused},
        {"null words and speaker", withSegments(R"([{"end":1.5,"speakerId":null,"start":0,"text":"one two","words":null}])"),
            Expect::read},
        {"segments in another order of keys", withSegments(R"([{"words":[{"word":"one two","start":0,"end":1}],"text":"one two","start":0,"end":1.5}])"),
            Expect::read},
        {"no segments", withSegments(R"([])"), Expect::read},
        {"an empty document", QByteArray(), Expect::refused},
        {"a list", "[]", Expect::refused},
        {"an empty object", "{}", Expect::refused},
        {"a text", "\"x\"", Expect::refused},
    };
}

// Numbers as any writer may give them, the odd forms Qt's parser takes
// among them, as a segment's start.
std::vector<Case> numberCases()
{
    std::vector<Case> cases;
    // Several of these cannot be held exactly: 16777217 is 2^24 + 1, one more than a float can
    // tell apart, and 9007199254740993 is 2^53 + 1, the same for a double. 3.4028236e38 lies just
    // above the largest float. Both paths must round alike on the way down to the float that is
    // stored.
    for (const char* number : {"1", "1.5", "-2.25e-3", "1E2", "1e+2", "0.1", "0.30000001192092896", "16777217",
             "123456789012345678901234567890", "1.0e-50", "3.4028236e38", "9007199254740993", "0e5"})
        cases.push_back({number, withStart(number), Expect::read});
    // 1e400 is well formed but beyond the largest double, about 1.8e308. The others are not JSON
    // numbers.
    for (const char* number : {"1e400", "00", "+1", "0x10", "-", "NaN", "Infinity", "--1", "1.5.2"})
        cases.push_back({number, withStart(number), Expect::refused});
    // The reader may decline these, but if it reads one, the result must match to the bit. Among
    // them are negative zeros, numbers with a part left out, and values near or below the smallest
    // double, where 1e-400 can only become zero.
    for (const char* number : {"-0", "-0.0", "-0e3", "1.", ".5", "1e", "1.e5", "1e-400", "4.9e-324", "-1e-400",
             "1.00000000000000000000000000000000000000000000000001"})
        cases.push_back({number, withStart(number), Expect::either});
    return cases;
}

TEST(RecordBytesReader, AgreesWithQtsPathOnWhatOtherWritersAndDamageLeave)
{
    std::vector<Case> cases = handWrittenCases();
    // The reference is not const so that the bytes can be moved out; the temporary vector lives
    // until the loop ends.
    for (Case& number : numberCases())
        cases.push_back(std::move(number));
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        bool read = false;
        // Agreement is asked of every case; the expectations below only add to it.
        EXPECT_TRUE(agreesWithQt(one.bytes, &read));
        if (one.expect == Expect::read) {
            EXPECT_TRUE(read);
        }
        // Only Qt's path is asked here. Had the reader read bytes that Qt refuses, the agreement
        // check above would have failed already, so this one guards the table itself.
        if (one.expect == Expect::refused) {
            EXPECT_FALSE(throughQt(one.bytes).has_value()) << "the case itself is wrong";
        }
    }
}

// A record cut anywhere, and records with bytes changed, put in or taken out
// at random places: whatever the reader reads, Qt's path reads alike.
TEST(RecordBytesReader, AgreesWithQtsPathOnCutAndDamagedRecords)
{
    // The chosen texts bring quotes and backslashes, Cyrillic and an emoji, so that cuts and
    // changes also fall inside escapes and characters of several bytes. The indices depend on the
    // order of storedTexts.
    HistoryItem item = fullItem();
    item.text = storedTexts[0] + storedTexts[3] + storedTexts[5];
    const QByteArray whole = historyfile::encode(item, true);
    // The sizes run from the empty document to one byte short of the whole. Only agreement is
    // asked, as a cut that takes off nothing but closing white space would leave a complete
    // record.
    for (qsizetype size = 0; size < whole.size(); ++size)
        ASSERT_TRUE(agreesWithQt(whole.left(size))) << "cut at " << size;

    // These bytes have a meaning in JSON or break UTF-8, so a change is more likely to matter than
    // a random letter would be. The length is given by hand and must follow any change to the
    // list.
    const QByteArray telling = QByteArray("\"\\{}[],:0-e.nul \x80\xC3\xFF\t", 20);
    // The fixed seed repeats the same damage on each run, so a failing round can be run again.
    std::mt19937 random(1729);
    // Counts the damaged records still read directly. Without the lower bound at the end, a reader
    // that declined everything would pass all the rounds.
    int read = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes = whole;
        // One to three changes in turn: round 0 makes one, round 1 two, round 2 three, round 3 one
        // again.
        for (int change = 0; change < 1 + round % 3; ++change) {
            // The range is taken anew for each change because the size may have changed. It needs
            // at least one byte, which a record this long keeps after three removals.
            const auto at = std::uniform_int_distribution<qsizetype>(0, bytes.size() - 1)(random);
            const char byte = telling[std::uniform_int_distribution<qsizetype>(0, telling.size() - 1)(random)];
            switch (random() % 3) {
            case 0: bytes[at] = byte; break;
            case 1: bytes.insert(at, byte); break;
            default: bytes.remove(at, 1); break;
            }
        }
        bool direct = false;
        ASSERT_TRUE(agreesWithQt(bytes, &direct)) << "round " << round;
        read += direct ? 1 : 0;
    }
    // Changes inside the texts leave records that are still read.
    EXPECT_GT(read, 100);
}

// Through the item file: the records the reader leaves alone are read as
// before, and a broken one still fails with the parser's or the field's words.
TEST(RecordBytesReader, AFileTheReaderLeavesIsReadByQtsPath)
{
    const QString directory = test::TemporaryHome::current().path() + QStringLiteral("/history");
    ASSERT_TRUE(QDir().mkpath(directory));
    // Each call overwrites the same file, named after the plain item's id.
    const auto readBack = [&](const QByteArray& bytes) {
        const QString path = directory + QStringLiteral("/6F9619FF-8B86-D011-B42D-00C04FC964FF.json");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closing writes out what QFile still buffers; readItemFile opens the path on its own and
        // could otherwise find a shorter file.
        file.close();
        return historyfile::readItemFile(path);
    };
    HistoryItem later = plainItem();
    later.model = QStringLiteral("large");
    // Of a key given twice the last value counts, so "base" gives way to "large".
    EXPECT_EQ(readBack(withModel(R"("model":"base","model":"large")")), later);
    // `later` is used again, so the model goes back to the plain item's before the text changes.
    later.model = QStringLiteral("base");
    later.text = QStringLiteral("x");
    // withText changes the segment's text along with the item's, and Qt takes `\x` as a plain x in
    // both.
    later.segments[0].text = QStringLiteral("x");
    EXPECT_EQ(readBack(withText(R"(\x)")), later);
    // An unknown field is passed over, leaving the plain item.
    EXPECT_EQ(readBack(withModel(R"("model":"base","extra":[1])")), plainItem());
    try {
        // The call must throw; the line after it is reached only if the number was accepted.
        readBack(withModel(R"("model":1)"));
        ADD_FAILURE() << "a number for a text was read";
    } catch (const json::JsonError& error) {
        // The message is compared word for word, so rewording it in the field check means changing
        // it here too.
        EXPECT_STREQ(error.what(), "Value for key \"model\" is not a string");
    }
}

} // namespace
} // namespace qm::library
