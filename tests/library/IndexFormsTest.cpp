// SPDX-License-Identifier: GPL-3.0-or-later
// The compact forms the library index keeps its search rows in: passages,
// counts, postings and token numbers come back exactly as they went in, a
// cut or damaged form is refused, and a segment's row of one token or run
// is found in every segment that has one; a segment's runs list their
// documents; a load's token numbers are its own.
#include "library/internal/FoldedGrams.h"
#include "library/internal/ItemPassages.h"
#include "library/internal/RadixSort.h"
#include "library/internal/RunDocuments.h"
#include "library/internal/SegmentPostings.h"
#include "library/internal/SegmentRowKeys.h"
#include "library/internal/SegmentRuns.h"
#include "library/internal/TermNumbers.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <thread>

namespace qm::test {
namespace {

using Counts = std::vector<std::pair<int, int>>;

const std::vector<Counts> countCases = {
    {},
    {{0, 1}},
    {{0, 3}, {1, 4}},
    {{5, 1}, {40, 200}, {41, 1}, {42, 3}},
    {{0, 1'000'000}},
    {{100'000, 2}, {100'001, 0}},
};

// An ASCII text is folded on a path of its own; with a non-ASCII letter after
// it the same text takes the general one, whose bytes for it must be the same.
TEST(IndexForms, AsciiTextIsFoldedAsTheGeneralPathFoldsIt)
{
    const QString accented = QStringLiteral("\u00C9");
    const QByteArray accentedFolded = library::foldedBytes(accented);
    ASSERT_EQ(accentedFolded, QByteArray("\xC3\xA9"));
    std::mt19937 random(7);
    QStringList texts{QString(), QStringLiteral("AZaz@[`{09"), QStringLiteral("The CALL at 10:30.\n\tOK")};
    for (int i = 0; i < 300; ++i) {
        QString text;
        for (int j = int(random() % 50); j > 0; --j)
            text += QChar(char16_t(random() % 128));
        texts.append(text);
    }
    for (const QString& text : texts) {
        EXPECT_EQ(library::foldedBytes(text) + accentedFolded, library::foldedBytes(text + accented))
            << text.toStdString();
    }
}

// A cut keeps its text's runs in no particular order, for its segment to
// sort: the same runs, each once, as the ordered ones the queries take.
TEST(IndexForms, ACutsRunsAreTheTextsRunsInAnyOrder)
{
    QStringList texts{QString(), QStringLiteral("ab"), QStringLiteral("abc"), QStringLiteral("abcde"),
        QStringLiteral("ab cd\tefghij\nklmno pq"), QStringLiteral("Ёлка зелёная, ÉTÉ 😀 ok"),
        QStringLiteral("the the the the the")};
    QString longer;
    for (int i = 0; i < 3'000; ++i)
        longer += QStringLiteral("w%1 ").arg(i * 7919 % 10'007);
    texts.append(longer);
    for (const QString& text : texts) {
        const QByteArray folded = library::foldedBytes(text);
        std::vector<quint64> any = library::foldedRunsInAnyOrder(folded);
        std::sort(any.begin(), any.end());
        EXPECT_EQ(any, library::foldedRuns(folded)) << text.toStdString();
        EXPECT_EQ(std::adjacent_find(any.begin(), any.end()), any.end()) << text.toStdString();
    }
}

TEST(IndexForms, CountsComeBackAsTheyWent)
{
    for (const Counts& counts : countCases) {
        const QByteArray bytes = library::encodeCounts(counts);
        Counts back{{7, 7}}; // appended to what is there
        ASSERT_TRUE(library::appendCounts(bytes.constData(), bytes.size(), back));
        Counts expected{{7, 7}};
        expected.insert(expected.end(), counts.begin(), counts.end());
        EXPECT_EQ(back, expected);
    }
    // One passage holding a token once takes a byte.
    EXPECT_EQ(library::encodeCounts({{0, 1}}).size(), 1);
    // The bytes the index's postings already hold.
    EXPECT_EQ(library::encodeCounts({{5, 1}, {40, 200}, {41, 1}, {42, 3}}), QByteArray("\x15\x88\x01\xc8\x01\x01\x03"));
    // A token in many passages, its counts' bytes far past a few dozen.
    Counts many;
    for (int passage = 0; passage < 3'000; passage += 1 + passage % 7)
        many.emplace_back(passage, passage % 5 == 0 ? 100'000 + passage : 1 + passage % 3);
    const QByteArray manyBytes = library::encodeCounts(many);
    Counts manyBack;
    ASSERT_TRUE(library::appendCounts(manyBytes.constData(), manyBytes.size(), manyBack));
    EXPECT_EQ(manyBack, many);
    QByteArray appended("x");
    library::encodeCountsInto(appended, many);
    EXPECT_EQ(appended, "x" + manyBytes);
    Counts ignored;
    const QByteArray cut = library::encodeCounts({{0, 1'000'000}}).chopped(1);
    EXPECT_FALSE(library::appendCounts(cut.constData(), cut.size(), ignored));
    const QByteArray past = QByteArray::fromHex("8180808020"); // a passage past every int
    EXPECT_FALSE(library::appendCounts(past.constData(), past.size(), ignored));
}

TEST(IndexForms, PostingsComeBackInTheirOrderWithTheirTitlesAndCounts)
{
    struct Posting {
        qint64 document;
        int titleCount;
        Counts counts;
    };
    const std::vector<Posting> postings = {
        {1, 0, countCases[1]}, {2, 1, countCases[2]}, {300, 0, countCases[0]}, {100'000, 300, countCases[3]},
        {100'001, 0, countCases[5]},
    };
    library::SegmentPostings segment;
    for (const Posting& posting : postings)
        segment.add(posting.document, posting.titleCount, library::encodeCounts(posting.counts));
    std::vector<Posting> back;
    ASSERT_TRUE(library::SegmentPostings::read(segment.bytes(), [&](const library::SegmentPostings::Posting& read) {
        Counts counts;
        EXPECT_TRUE(library::appendCounts(read.counts.data(), read.counts.size(), counts));
        back.push_back({read.document, read.titleCount, counts});
        return true;
    }));
    ASSERT_EQ(back.size(), postings.size());
    for (std::size_t i = 0; i < postings.size(); ++i) {
        EXPECT_EQ(back[i].document, postings[i].document) << i;
        EXPECT_EQ(back[i].titleCount, postings[i].titleCount) << i;
        EXPECT_EQ(back[i].counts, postings[i].counts) << i;
    }
    const auto refused = [](const QByteArray& bytes) {
        return !library::SegmentPostings::read(bytes, [](const auto&) { return true; });
    };
    EXPECT_TRUE(refused(segment.bytes().chopped(1))) << "cut";
    EXPECT_TRUE(refused(QByteArray::fromHex("000201"))) << "a step of 0";
    EXPECT_TRUE(refused(QByteArray::fromHex("01030001"))) << "a title's count of 0 written";
    EXPECT_TRUE(refused(QByteArray::fromHex("010801"))) << "counts past the end";
}

TEST(IndexForms, TokenNumbersComeBackAscendingOnceEach)
{
    const std::vector<qint64> numbers = {900'000, 3, 3, 0, 128, 127, 1LL << 40};
    const auto back = library::decodeNumberSet(library::encodeNumberSet(numbers));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (std::vector<qint64>{0, 3, 127, 128, 900'000, 1LL << 40}));
    EXPECT_FALSE(library::decodeNumberSet(QByteArray::fromHex("0180")));
    EXPECT_FALSE(library::decodeNumberSet(QByteArray::fromHex("ffffffffffffffff7f01"))) << "past every qint64";
    EXPECT_FALSE(library::decodeNumberSet(QByteArray::fromHex("000100"))) << "a number twice";
    EXPECT_EQ(library::decodeNumberSet(QByteArray::fromHex("00")), std::vector<qint64>{0});
}

TEST(IndexForms, PassagesComeBackWithTheirIdsWhateverTheirForm)
{
    const QString digest = QStringLiteral("chk_85fc7efbfcf110879115f01687e1772c0e3906e0a6a3a52e15a320c402620dde");
    const std::vector<library::ItemPassage> passages = {
        {digest, 0, 0, 1200, 1190, 210},
        {QStringLiteral("chk_85FC7EFBFCF110879115F01687E1772C0E3906E0A6A3A52E15A320C402620DDE"), 1, 1000, 2400, 1400, 250},
        {QStringLiteral("chk_85fc"), 2, 2000, 2001, 1, 1},
        {QString(), 3, 0, 0, 0, 0},
        {QStringLiteral("другой"), 4, 1LL << 40, (1LL << 40) + 1, 1, 1},
    };
    const QByteArray bytes = library::encodePassages(passages);
    const auto back = library::decodePassages(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, passages);
    // The digest's id is kept as its 32 bytes.
    EXPECT_LT(library::encodePassages({passages[0]}).size(), 48);
    EXPECT_FALSE(library::decodePassages(bytes.chopped(1)));
    EXPECT_FALSE(library::decodePassages(QByteArray::fromHex("0103"))) << "an id of an odd length";
    EXPECT_FALSE(library::decodePassages(QByteArray::fromHex("0101aabb"))) << "a digest cut short";
}

TEST(SegmentRowKeys, KeysHoldTheirSegmentAndNumberAndRefuseWhatDoesNotFit)
{
    const auto& postings = library::SegmentRowKeys::postings;
    const auto key = postings.key(3, 77);
    ASSERT_TRUE(key);
    EXPECT_EQ(postings.segmentOf(*key), 3);
    EXPECT_EQ(postings.lowOf(*key), 77u);
    EXPECT_TRUE(postings.firstOf(3) <= *key && *key <= postings.lastOf(3));
    EXPECT_LT(postings.lastOf(3), postings.firstOf(4));
    EXPECT_FALSE(postings.key(0, 1)) << "segments start at 1";
    EXPECT_FALSE(postings.key(1, quint64(1) << 32));
    EXPECT_TRUE(postings.key(std::numeric_limits<qint64>::max() >> 32, (quint64(1) << 32) - 1));
    EXPECT_FALSE(postings.key((std::numeric_limits<qint64>::max() >> 32) + 1, 0));
    const auto& runs = library::SegmentRowKeys::runs;
    EXPECT_TRUE(runs.key(5, (quint64(1) << 41) - 1));
    EXPECT_FALSE(runs.key(5, quint64(1) << 41));
}

// Segments that lack the number, hold only numbers below or above it, or
// are missing altogether, and the largest numbers and segments.
TEST(SegmentRowKeys, EverySegmentsRowOfANumberIsFoundAndNoOther)
{
    const auto& keys = library::SegmentRowKeys::postings;
    const quint64 most = (quint64(1) << 32) - 1;
    const std::map<qint64, std::vector<quint64>> rows = {
        {1, {0, 5, 9}}, {2, {1, 2}}, {4, {9, 10, most}}, {5, {5}}, {9, {0, 1}}, {10, {20}}, {11, {5, most}},
    };
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(key INTEGER PRIMARY KEY)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t(key) VALUES(?1)", -1, &insert, nullptr);
    for (const auto& [segment, lows] : rows) {
        for (const quint64 low : lows) {
            sqlite3_bind_int64(insert, 1, *keys.key(segment, low));
            ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(insert);
    sqlite3_stmt* seek = nullptr;
    sqlite3_prepare_v2(db, "SELECT key FROM t WHERE key >= ?1 LIMIT 1", -1, &seek, nullptr);
    for (const quint64 low : {quint64(0), quint64(1), quint64(5), quint64(9), quint64(20), quint64(3), most}) {
        SCOPED_TRACE(low);
        std::vector<qint64> expected;
        for (const auto& [segment, lows] : rows) {
            if (std::find(lows.begin(), lows.end(), low) != lows.end())
                expected.push_back(*keys.key(segment, low));
        }
        std::vector<qint64> found;
        EXPECT_TRUE(keys.eachSegmentRow(seek, low, [&](qint64 key) {
            found.push_back(key);
            return true;
        }));
        EXPECT_EQ(found, expected);
    }
    // Stopped by its taker after the first.
    int taken = 0;
    EXPECT_TRUE(keys.eachSegmentRow(seek, 5, [&](qint64) { return ++taken < 1; }));
    EXPECT_EQ(taken, 1);
    sqlite3_finalize(seek);
    sqlite3_close(db);
}

// Each load's numbers, on any thread: one load's never carry over into the
// next made on the same threads (even in the same place), and threads that
// number the same tokens at once get one number for each.
TEST(TermNumbers, EachLoadNumbersItsTokensOnceOnEveryThread)
{
    std::optional<library::TermNumbers> numbers;
    numbers.emplace(QHash<QString, qint64>{});
    EXPECT_EQ(numbers->numbered(QStringLiteral("alpha")), 1);
    EXPECT_EQ(numbers->numbered(QStringLiteral("beta")), 2);
    EXPECT_EQ(numbers->numbered(QStringLiteral("alpha")), 1);
    // The new numbers are told once each, with their tokens; a token met
    // before, from a view of other units, keeps its number and is not new.
    using New = std::vector<std::pair<qint64, QString>>;
    EXPECT_EQ(numbers->takeNew(), (New{{1, QStringLiteral("alpha")}, {2, QStringLiteral("beta")}}));
    const QString spelled = QStringLiteral("an alphabet");
    EXPECT_EQ(numbers->numbered(QStringView(spelled).mid(3, 5)), 1);
    EXPECT_EQ(numbers->takeNew(), New{});
    // Those the index held are never new.
    numbers.emplace(QHash<QString, qint64>{{QStringLiteral("beta"), 7}});
    EXPECT_EQ(numbers->numbered(QStringLiteral("alpha")), 8);
    EXPECT_EQ(numbers->numbered(QStringLiteral("beta")), 7);
    EXPECT_EQ(numbers->nextNumber(), 9);
    EXPECT_EQ(numbers->takeNew(), (New{{8, QStringLiteral("alpha")}}));

    // More tokens than a thread keeps numbers of, each thread in its own order;
    // half of the threads ask for batches of them at once, as a cut item does.
    constexpr int tokens = 20'000;
    constexpr int threads = 4;
    constexpr int steps[threads] = {1, 3, 7, 9}; // prime to the tokens' count: each thread meets every token
    numbers.emplace(QHash<QString, qint64>{});
    std::vector<std::vector<qint64>> given(threads, std::vector<qint64>(tokens));
    {
        std::vector<std::jthread> numbering;
        for (int t = 0; t < threads; ++t) {
            numbering.emplace_back([&, t] {
                for (int pass = 0; pass < 2; ++pass) {
                    if (t % 2 == 0) {
                        for (int i = 0; i < tokens; ++i) {
                            const int token = (i * steps[t]) % tokens;
                            given[t][token] = numbers->numbered(QString::number(token));
                        }
                        continue;
                    }
                    for (int first = 0; first < tokens; first += 37) {
                        QStringList texts;
                        for (int i = first; i < std::min(first + 37, tokens); ++i)
                            texts.append(QString::number((i * steps[t]) % tokens));
                        const std::vector<QStringView> views(texts.begin(), texts.end());
                        const std::vector<qint64> batch = numbers->numberedAll(views);
                        for (qsizetype i = 0; i < texts.size(); ++i)
                            given[t][texts[i].toInt()] = batch[std::size_t(i)];
                    }
                }
            });
        }
    }
    for (int t = 1; t < threads; ++t)
        EXPECT_EQ(given[t], given[0]);
    std::vector<qint64> distinct = given[0];
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(distinct.front(), 1);
    EXPECT_EQ(distinct.back(), tokens);
    EXPECT_EQ(numbers->nextNumber(), tokens + 1);
    // Every number given out on any thread is told once, by number, with
    // the token it was given to.
    const New told = numbers->takeNew();
    ASSERT_EQ(told.size(), std::size_t(tokens));
    for (std::size_t i = 0; i < told.size(); ++i) {
        EXPECT_EQ(told[i].first, qint64(i) + 1);
        EXPECT_EQ(given[0][told[i].second.toInt()], told[i].first) << qPrintable(told[i].second);
    }
}

// A segment's runs give each run the keys of the documents that hold it,
// ascending, whatever the runs' widths (runs of three and tagged runs of
// five), the keys' gaps and the documents' count (below and above what a
// digit of the sort tells apart); a run wider than foldedRuns makes is
// refused rather than written under another run.
// The sort by digits gives what a comparison sort gives: of any numbers, and
// of pairs whose low bits (places) ascend in the list's order, as a
// segment's runs add them, sorting the high bits alone. Short lists, long
// ones, few and many distinct high parts, and digits every number shares.
TEST(RadixSort, SortsAsAComparisonSortWhicheverBitsItSorts)
{
    std::mt19937_64 random(11);
    for (const std::size_t size : {std::size_t(0), std::size_t(300), std::size_t(5'000), std::size_t(200'000)}) {
        for (const quint64 distinct : {quint64(3), quint64(1) << 20, quint64(1) << 41}) {
            SCOPED_TRACE(testing::Message() << size << " numbers, " << distinct << " distinct runs");
            std::vector<quint64> any(size);
            for (quint64& number : any)
                number = random() >> (random() % 64);
            std::vector<quint64> expected = any;
            std::sort(expected.begin(), expected.end());
            library::sortByRadix(any);
            EXPECT_EQ(any, expected);
            // Pairs of a run and a place, the places added in order.
            constexpr int placeBits = 23;
            std::vector<quint64> pairs;
            for (std::size_t place = 0; pairs.size() < size; ++place) {
                for (int run = 0; run < 40 && pairs.size() < size; ++run)
                    pairs.push_back((random() % distinct) << placeBits | quint64(place));
            }
            expected = pairs;
            std::sort(expected.begin(), expected.end());
            library::sortByRadix(pairs, placeBits);
            EXPECT_EQ(pairs, expected);
        }
    }
}

TEST(SegmentRuns, EachRunListsTheDocumentsThatHoldIt)
{
    struct Case {
        int documents;
        int runsEach;
        quint64 widest;
    };
    for (const Case c : {Case{1, 1, 1}, Case{3, 50, 1u << 24}, Case{40, 400, quint64(1) << 41},
             Case{2'100, 30, 5'000}}) {
        std::mt19937_64 random(c.documents);
        library::SegmentRuns runs;
        std::map<quint64, std::vector<qint64>> expected;
        qint64 key = 0;
        for (int d = 0; d < c.documents; ++d) {
            key += 1 + qint64(random() % 1'000);
            std::vector<quint64> held;
            for (int r = 0; r < c.runsEach; ++r)
                held.push_back(random() % c.widest);
            std::sort(held.begin(), held.end());
            held.erase(std::unique(held.begin(), held.end()), held.end());
            for (const quint64 run : held)
                expected[run].push_back(key);
            runs.add(key, held);
        }
        const auto rows = runs.finish();
        ASSERT_TRUE(rows.has_value());
        ASSERT_EQ(rows->size(), expected.size()) << c.documents;
        auto want = expected.begin();
        for (const auto& [run, bytes] : *rows) {
            EXPECT_EQ(run, want->first);
            std::vector<qint64> keys;
            ASSERT_TRUE(library::decodeRunDocuments(bytes, keys));
            EXPECT_EQ(keys, want->second) << c.documents << " documents, run " << run;
            ++want;
        }
        EXPECT_EQ(runs.finish(), decltype(runs.finish())(std::vector<std::pair<quint64, QByteArray>>{}));
    }
    library::SegmentRuns wide;
    wide.add(1, {5, quint64(1) << 41});
    EXPECT_FALSE(wide.finish().has_value());
    wide.add(2, {5});
    EXPECT_EQ(wide.finish()->size(), 1u); // the refusal does not carry over
}

} // namespace
} // namespace qm::test
