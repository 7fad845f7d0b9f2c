// SPDX-License-Identifier: GPL-3.0-or-later
// The literal matching of the list reads from the index only the texts
// whose folded runs may hold the query, and finds exactly what comparing
// every text finds.
#include "HistoryStoreFixture.h"

#include "library/HistoryItemFile.h"
#include "library/LibraryIndex.h"
#include "library/LiteralCandidates.h"
#include "library/internal/FoldedGrams.h"
#include "library/internal/RunDocuments.h"
#include "library/view/FoldedTitles.h"
#include "library/view/LibraryLiteralMatching.h"

#include <QScopeGuard>

#include <sqlite3.h>

#include <atomic>
#include <map>
#include <set>
#include <random>
#include <thread>

namespace qm::test {
namespace {

// Letters whose case and composition the comparison treats in its own way:
// accents typed composed and as marks, Cyrillic with the old rounded forms
// Qt folds to the plain letters, final and capital sigma, sharp s and its
// capital, dotted and dotless i, the Kelvin and Ångström signs, a ligature,
// a letter and an emoji outside the Basic Multilingual Plane.
const QStringList pieces = {
    "a", "B", "e", "\u0301", "é", "É", "n", "\u0303", "ñ", "в", "д", "о", "с", "т", "ъ", "В", "Д", "О", "С", "Т",
    "Ъ", "\u1C80", "\u1C81", "\u1C82", "\u1C83", "\u1C84", "\u1C86", "σ", "ς", "Σ", "ß", "\u1E9E", "İ", "ı", "i",
    "I", "\u212A", "k", "\u212B", "å", "ﬁ", "\U00010400", "\U00010428", "\U0001F600", " ", " ", "-", "1"};

QString randomText(std::mt19937& random, int length)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += pieces[qsizetype(random() % pieces.size())];
    return text;
}

// A piece of the text in other letter cases, unit by unit.
QString recased(std::mt19937& random, const QString& text)
{
    QString changed;
    for (const QChar c : text)
        changed += c.isSurrogate() ? QString(c) : random() % 2 ? QString(c).toUpper() : QString(c).toLower();
    return changed;
}

// The folded bytes hold exactly the queries the text holds, whatever the
// folding, and a query the text holds has only runs the text's runs have.
TEST(FoldedGrams, TheFoldedBytesHoldWhatTheTextHoldsAndItsRunsPassIt)
{
    std::mt19937 random(3);
    int held = 0;
    int absent = 0;
    int ruledOut = 0;
    for (int round = 0; round < 3000; ++round) {
        const QString text = randomText(random, 1 + int(random() % 80));
        const QByteArray folded = library::foldedBytes(text);
        const std::vector<quint64> runs = library::foldedRuns(folded);
        ASSERT_TRUE(std::is_sorted(runs.begin(), runs.end()));
        ASSERT_EQ(std::adjacent_find(runs.begin(), runs.end()), runs.end()) << "each run once";
        const qsizetype from = qsizetype(random() % text.size());
        const QString query = recased(random, text.mid(from, 1 + qsizetype(random() % 12)));
        for (const QString& asked : {query, query.normalized(QString::NormalizationForm_D), randomText(random, 4)}) {
            const auto needle = library::foldedNeedle(asked);
            if (!needle)
                continue;
            const bool holds = containsLiterally(text, asked);
            EXPECT_EQ(folded.contains(*needle), holds) << text.toStdString() << " / " << asked.toStdString();
            const std::vector<quint64> asks = library::foldedRuns(*needle);
            const bool passes = std::includes(runs.begin(), runs.end(), asks.begin(), asks.end());
            if (holds) {
                ++held;
                EXPECT_TRUE(passes) << text.toStdString() << " holds " << asked.toStdString();
            } else if (!asks.empty()) {
                ++absent;
                ruledOut += !passes;
            }
        }
    }
    EXPECT_GT(held, 1500) << "the rounds exercise the folding";
    EXPECT_GT(ruledOut, absent / 2) << "most texts that lack the query are passed over";
}

// What the index keeps of a folded text beside the text's own bytes gives
// the folded bytes back, whether the two differ nowhere, in capitals or in
// length (the Kelvin sign folds to one byte), and for a text UTF-8 cannot
// hold (a lone surrogate); bytes that are not such a folding are refused.
TEST(FoldedGrams, TheFoldedTextComesBackFromTheTextAndWhatDiffers)
{
    std::mt19937 random(5);
    int patched = 0;
    int lowered = 0;
    for (int round = 0; round < 2000; ++round) {
        QString text = randomText(random, 1 + int(random() % 60));
        if (round % 3 == 0)
            text = text.toLower();
        // Some texts whose only capitals are A to Z, kept as a mark.
        if (round % 5 == 1)
            text.removeIf([](QChar c) { return c.unicode() > 0x7F; });
        if (text.isEmpty())
            text = QStringLiteral("B");
        if (round % 50 == 0)
            text.insert(qsizetype(random() % text.size()), QChar(0xD800));
        const QByteArray folded = library::foldedBytes(text);
        const std::optional<QByteArray> own = text.isValidUtf16() ? std::optional(text.toUtf8()) : std::nullopt;
        const std::optional<QByteArrayView> bytes = own ? std::optional<QByteArrayView>(*own) : std::nullopt;
        const QByteArray folding = library::foldingOf(bytes, folded);
        EXPECT_LE(folding.size(), folded.size() + 1);
        patched += folding.startsWith('P');
        lowered += folding == "L";
        QByteArray buffer;
        const auto back = library::foldedFrom(bytes, folding, buffer);
        ASSERT_TRUE(back) << text.toStdString();
        EXPECT_EQ(*back, QByteArrayView(folded)) << text.toStdString();
        // Any piece of the text gives the same piece of the folded bytes,
        // unless they are kept whole.
        if (library::foldedKeptWhole(folding)) {
            EXPECT_EQ(*library::foldedKeptWhole(folding), QByteArrayView(folded));
            EXPECT_FALSE(library::foldedPieceFrom(own ? QByteArrayView(*own) : QByteArrayView(), 0,
                own ? own->size() : 0, folding, buffer));
            continue;
        }
        const qsizetype from = qsizetype(random() % bytes->size());
        const qsizetype size = qsizetype(random() % (bytes->size() - from + 1));
        const auto piece = library::foldedPieceFrom(bytes->sliced(from, size), from, bytes->size(), folding, buffer);
        ASSERT_TRUE(piece) << text.toStdString() << " from " << from;
        EXPECT_EQ(*piece, QByteArrayView(folded).sliced(from, size)) << text.toStdString() << " from " << from;
    }
    EXPECT_GT(patched, 20);
    EXPECT_GT(lowered, 20);
    EXPECT_TRUE(library::foldingOf(QByteArrayView("plain words"), "plain words").isEmpty());
    const QByteArray text = "Once upon a time. There was a Harbour by the sea.";
    EXPECT_EQ(library::foldingOf(QByteArrayView(text), text.toLower()), "L")
        << "a text whose only capitals are A to Z keeps a mark";
    const QByteArray accented = QStringLiteral("Once upon a time. Élan and Ärger by the sea.").toUtf8();
    const QByteArray folding = library::foldingOf(QByteArrayView(accented), library::foldedBytes(QString::fromUtf8(accented)));
    EXPECT_TRUE(folding.startsWith('P'));
    EXPECT_LT(folding.size(), 16) << "a text that differs in other capitals keeps only the ranges that differ";
    QByteArray buffer;
    // Each escape ends its literal: a hex escape takes every hex digit after it.
    for (const QByteArray& foreign : {QByteArray("X"), QByteArray("P"), QByteArray("P\x01\x01"),
             QByteArray("P\x00\x60" "abcdefghi", 12), QByteArray("P\x40\x01" "a"), QByteArray("P\x00\x02" "a", 4),
             QByteArray("P\xff\xff\xff\xff\xff\xff\xff\xff\xff\x7f\x01" "a"), QByteArray("LL")})
    {
        EXPECT_FALSE(library::foldedFrom(QByteArrayView(text), foreign, buffer)) << foreign.toHex().toStdString();
        EXPECT_FALSE(library::foldedPieceFrom(QByteArrayView(text).first(8), 0, text.size(), foreign, buffer))
            << foreign.toHex().toStdString();
    }
    EXPECT_FALSE(library::foldedFrom(std::nullopt, folding, buffer))
        << "a patch needs the text it patches";
    EXPECT_FALSE(library::foldedFrom(std::nullopt, "L", buffer)) << "so does the mark";
    // A patch past the end of the text is refused also for a piece before it.
    EXPECT_FALSE(library::foldedPieceFrom(QByteArrayView(text).first(8), 0, 20, folding, buffer));
    EXPECT_FALSE(library::foldedPieceFrom(QByteArrayView(text).last(8), text.size() - 7, text.size(), folding, buffer))
        << "a piece reaching past the text";
}

TEST(FoldedGrams, QueriesTheFoldedBytesCannotSettleHaveNoNeedle)
{
    for (const char* query : {"a\U0001F600b", "\U00010400xyz", "x\uFFFDy"})
        EXPECT_FALSE(library::foldedNeedle(QString::fromUtf8(query))) << query;
    for (const char* folded : {"", "a", "ab"})
        EXPECT_TRUE(library::foldedRuns(folded).empty()) << folded;
    EXPECT_EQ(library::foldedRuns("abcab"),
        (std::vector<quint64>{0x616263, 0x626361, 0x636162, 0x10000000000 | 0x6162636162}));
    EXPECT_EQ(library::foldedRuns("ab cd"), (std::vector<quint64>{0x206364, 0x616220, 0x622063}))
        << "no run of five across a space";
}

// The runs of texts of every length, of few distinct bytes or many, are
// every run of three and every run of five within a word, once each:
// the texts with the most distinct runs are those whose table of runs grows.
// Bytes all below 0x80 (up to 0x7F itself) and bytes above it are gathered
// apart, and a text's runs never linger into the next one's.
TEST(FoldedGrams, EveryRunOfATextIsTakenOnceWhateverItsLength)
{
    std::mt19937 random(11);
    for (const int length : {3, 5, 900, 20'000, 120'000}) {
        for (const int alphabet : {3, 40, 127, 255}) {
            QByteArray folded(length, ' ');
            for (char& byte : folded)
                byte = char(1 + random() % unsigned(alphabet));
            std::set<quint64> expected;
            const auto* bytes = reinterpret_cast<const quint8*>(folded.constData());
            for (int i = 0; i + 3 <= length; ++i)
                expected.insert(quint64(bytes[i]) << 16 | quint64(bytes[i + 1]) << 8 | bytes[i + 2]);
            for (int i = 0; i + 5 <= length; ++i) {
                quint64 run = quint64(1) << 40;
                bool inWord = true;
                for (int j = 0; j < 5; ++j) {
                    inWord = inWord && bytes[i + j] > 0x20;
                    run |= quint64(bytes[i + j]) << (8 * (4 - j));
                }
                if (inWord)
                    expected.insert(run);
            }
            EXPECT_EQ(library::foldedRuns(folded), std::vector<quint64>(expected.begin(), expected.end()))
                << length << " bytes of " << alphabet;
        }
    }
}

// The documents of a row come back as they were written, in either form,
// and bytes of neither form are refused.
TEST(RunDocuments, KeysComeBackAsWrittenAndOtherBytesAreRefused)
{
    std::vector<qint64> many;
    for (qint64 key = 1000; key < 2024; key += 1 + key % 3)
        many.push_back(key);
    const std::vector<std::vector<qint64>> cases = {{1}, {7, 8}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
        {5, 300000, 9000000000}, many, {(qint64(1) << 62) + 1, (qint64(1) << 62) + 9}};
    for (const std::vector<qint64>& keys : cases) {
        const QByteArray bytes = library::encodeRunDocuments(keys);
        std::vector<qint64> read;
        ASSERT_TRUE(library::decodeRunDocuments(bytes, read)) << keys.size();
        EXPECT_EQ(read, keys);
    }
    EXPECT_LT(library::encodeRunDocuments(many).size(), qsizetype(many.size()) / 4) << "dense keys take bits";
    // The bytes are those the index's rows already hold: the shorter form,
    // steps where the two are as long.
    EXPECT_EQ(library::encodeRunDocuments({1}), QByteArray("L\x01"));
    EXPECT_EQ(library::encodeRunDocuments({7, 8}), QByteArray("L\x07\x01"));
    EXPECT_EQ(library::encodeRunDocuments(cases[2]), QByteArray("B\x01\xff\xff"));
    EXPECT_EQ(library::encodeRunDocuments({3, 200, 201}), QByteArray("L\x03\xc5\x01\x01"));
    for (const QByteArray& foreign : {QByteArray(), QByteArray("X\x01"), QByteArray("L\x00", 2), QByteArray("L\x80"),
             QByteArray("B\x00\x01", 3), QByteArray("B\x05\x02"), QByteArray("B\x05"),
             QByteArray("L\xff\xff\xff\xff\xff\xff\xff\xff\x7f\x01")}) {
        std::vector<qint64> read;
        EXPECT_FALSE(library::decodeRunDocuments(foreign, read)) << foreign.toHex().toStdString();
    }
}

class LiteralCandidatesTest : public HistoryStoreFixture {
protected:
    QString indexFile = home + QStringLiteral("/cache/Quillmarsh/library-index.sqlite");
    LiteralCandidates candidates;

    // The stored items listed without their texts, with the index written.
    std::unique_ptr<HistoryStore> outlinedStoreWithIndex()
    {
        auto given = dependencies();
        given.indexFile = indexFile;
        given.bodiesKept = 0;
        auto store = loadedStore(given);
        store->waitForIndex();
        EXPECT_TRUE(store->indexIsCurrent());
        return store;
    }

    // The snaps of the listed items, which name their record files.
    std::vector<LibrarySearchSnap> outlinedSnaps(const HistoryStore& store) const
    {
        std::vector<LibrarySearchSnap> outlined;
        for (const HistoryItem& listed : store.items())
            outlined.push_back(LibrarySearchSnap::of(listed, directory));
        return outlined;
    }

    // The snaps of the stored items, with their texts.
    static std::vector<LibrarySearchSnap> wholeSnaps(const std::vector<HistoryItem>& corpus)
    {
        std::vector<LibrarySearchSnap> whole;
        for (const HistoryItem& talk : corpus)
            whole.push_back(LibrarySearchSnap::of(talk));
        return whole;
    }
};

// Over an outlined library with its index, the matches are those of
// comparing every text, and a rare query reads only the texts that hold it.
TEST_F(LiteralCandidatesTest, TheIndexFindsWhatEveryTextFindsReadingFewTexts)
{
    std::mt19937 random(11);
    std::vector<HistoryItem> corpus;
    for (int i = 0; i < 120; ++i) {
        HistoryItem talk = item(QStringLiteral("talk %1").arg(i), i);
        talk.text = randomText(random, 200) + (i % 40 == 0 ? QStringLiteral(" Rare Harbour ") : QString());
        corpus.push_back(stored(talk));
    }
    const auto store = outlinedStoreWithIndex();
    ASSERT_TRUE(store->indexIsCurrent());
    ASSERT_TRUE(store->listsOutlines());

    const std::vector<LibrarySearchSnap> outlined = outlinedSnaps(*store);
    const std::vector<LibrarySearchSnap> whole = wholeSnaps(corpus);
    QStringList queries = {"rare harbour", "RARE", "talk 7", "вдо", "ТЪ", "ß", "σς", "\u212Ak", "é", "e\u0301n", "a b"};
    for (int i = 0; i < 20; ++i) {
        const QString& text = corpus[std::size_t(random() % corpus.size())].text;
        queries.append(recased(random, text.mid(qsizetype(random() % 150), 2 + qsizetype(random() % 6))));
    }
    // The titles searched in their folded bytes at once find what comparing each finds.
    const FoldedTitles titles(store->items());
    for (const QString& query : queries) {
        SCOPED_TRACE(query.toStdString());
        const QSet<QUuid> expected = literalMatches(whole, query, [] { return false; });
        EXPECT_EQ(literalMatches(outlined, query, candidates, indexFile, [] { return false; }), expected);
        const std::optional<std::vector<bool>> named = titles.holding(query);
        EXPECT_EQ(literalMatches(outlined, query, candidates, indexFile, [] { return false; }, {},
                      named ? &*named : nullptr),
            expected);
    }

    std::vector<QUuid> waiting;
    for (const LibrarySearchSnap& snap : outlined)
        waiting.push_back(snap.id);
    QSet<QUuid> found;
    int withText = 0;
    ASSERT_TRUE(candidates.read(indexFile, directory, QStringLiteral("rare harbour"), waiting, 1,
        [&](const QUuid& id, const QString* text) {
            found.insert(id);
            withText += text != nullptr && text->contains(QStringLiteral("Rare Harbour"));
            return true;
        }));
    EXPECT_TRUE(waiting.empty()) << "every record settled from the index";
    EXPECT_EQ(found, (QSet<QUuid>{corpus[0].id, corpus[40].id, corpus[80].id}));
    EXPECT_EQ(candidates.lastPassed(), 3) << "only the texts holding every run are compared";
    EXPECT_EQ(withText, 1) << "the texts asked for, and no more";
    EXPECT_GT(candidates.memoryBytes(), 0);
}

// Texts that hold every run of three of a word but not the word itself, as
// long transcripts mostly do: the runs of five within words pass over them,
// and only the texts that hold the word are compared.
TEST_F(LiteralCandidatesTest, TextsWithEveryShortRunOfAWordButNotTheWordAreNotCompared)
{
    std::vector<HistoryItem> corpus;
    for (int i = 0; i < 40; ++i) {
        HistoryItem talk = item(QStringLiteral("talk %1").arg(i), i);
        talk.text = QStringLiteral("solvo vogra granis and more words ") + QString::number(i)
            + (i % 20 == 7 ? QStringLiteral(" Solvogranis") : QString());
        corpus.push_back(stored(talk));
    }
    const auto store = outlinedStoreWithIndex();
    std::vector<LibrarySearchSnap> outlined;
    for (const HistoryItem& listed : store->items())
        outlined.push_back(LibrarySearchSnap::of(listed, directory));
    EXPECT_EQ(literalMatches(outlined, QStringLiteral("solvogranis"), candidates, indexFile, [] { return false; }),
        (QSet<QUuid>{corpus[7].id, corpus[27].id}));
    EXPECT_EQ(candidates.lastPassed(), 2);
    EXPECT_EQ(literalMatches(outlined, QStringLiteral("vogra gran"), candidates, indexFile, [] { return false; }).size(), 40);
}

// A query that is a run itself (three bytes, or five within a word) is
// settled by the runs alone: a query every text holds compares no text and
// reads only the texts asked for; the others are compared as before, and
// each finds what comparing every text finds.
TEST_F(LiteralCandidatesTest, AQueryThatIsARunReadsNoText)
{
    std::vector<HistoryItem> corpus;
    for (int i = 0; i < 30; ++i) {
        HistoryItem talk = item(QStringLiteral("talk %1").arg(i), i);
        talk.text = QStringLiteral("The tide came in at %1 and Harbour lights").arg(i)
            + (i % 10 == 3 ? QStringLiteral(" thé") : QString());
        corpus.push_back(stored(talk));
    }
    const auto store = outlinedStoreWithIndex();
    const std::vector<LibrarySearchSnap> outlined = outlinedSnaps(*store);
    const std::vector<LibrarySearchSnap> whole = wholeSnaps(corpus);
    const struct {
        const char* query;
        bool settled;
    } cases[] = {{"THE", true}, {"harbo", true}, {"thé", false}, {"tHé", false}, {"e tid", false}, {"at 1", false},
        {"s", false}, {"zqx", true}, {"ide c", false}, {"ights", true}};
    for (const auto& each : cases) {
        const QString query = QString::fromUtf8(each.query);
        SCOPED_TRACE(each.query);
        EXPECT_EQ(literalMatches(outlined, query, candidates, indexFile, [] { return false; }),
            literalMatches(whole, query, [] { return false; }));
        if (each.settled) {
            EXPECT_EQ(candidates.lastPassed(), 0);
        }
    }
    // "thé" is four bytes: compared, and found in the three texts holding it.
    EXPECT_EQ(literalMatches(outlined, QStringLiteral("thé"), candidates, indexFile, [] { return false; }).size(), 3);

    std::vector<QUuid> waiting;
    for (const LibrarySearchSnap& snap : outlined)
        waiting.push_back(snap.id);
    int found = 0;
    int withText = 0;
    ASSERT_TRUE(candidates.read(indexFile, directory, QStringLiteral("the"), waiting, 2,
        [&](const QUuid&, const QString* text) {
            ++found;
            withText += text != nullptr && text->startsWith(QStringLiteral("The tide"));
            return true;
        }));
    EXPECT_TRUE(waiting.empty());
    EXPECT_EQ(found, 30);
    EXPECT_EQ(withText, 2) << "the texts asked for, and no more";
    EXPECT_EQ(candidates.lastPassed(), 0);

    // A stop leaves the items not yet settled waiting.
    waiting.clear();
    for (const LibrarySearchSnap& snap : outlined)
        waiting.push_back(snap.id);
    found = 0;
    ASSERT_TRUE(candidates.read(indexFile, directory, QStringLiteral("the"), waiting, 0,
        [&](const QUuid&, const QString*) { return ++found < 10; }));
    EXPECT_EQ(found, 10);
    EXPECT_EQ(waiting.size(), 20u);
}

// An edit reaches what the matching reads: the new words are found.
TEST_F(LiteralCandidatesTest, AnEditedTextIsFoundByItsNewWords)
{
    for (int i = 0; i < 5; ++i)
        stored(item(QStringLiteral("talk %1").arg(i), i));
    auto given = dependencies();
    given.indexFile = indexFile;
    given.bodiesKept = 0;
    const auto store = loadedStore(given);
    store->waitForIndex();
    const auto snaps = [&] {
        std::vector<LibrarySearchSnap> taken;
        for (const HistoryItem& listed : store->items())
            taken.push_back(LibrarySearchSnap::of(listed, directory));
        return taken;
    };
    EXPECT_TRUE(literalMatches(snaps(), QStringLiteral("quarterly"), candidates, indexFile, [] { return false; }).isEmpty());
    HistoryItem edited = store->withBody(store->items()[2]);
    edited.text = QStringLiteral("the quarterly forecast");
    ASSERT_TRUE(store->update(edited));
    store->waitForIndex();
    ASSERT_TRUE(store->indexIsCurrent());
    EXPECT_EQ(literalMatches(snaps(), QStringLiteral("Quarterly"), candidates, indexFile, [] { return false; }), QSet<QUuid>{edited.id});
}

// The index deleted and made again while the matching holds the old file
// open: the next query reads the new file, where a record changed meanwhile
// has its new words.
TEST_F(LiteralCandidatesTest, AnIndexMadeAgainIsReadAnew)
{
    std::vector<HistoryItem> talks;
    for (int i = 0; i < 5; ++i)
        talks.push_back(stored(item(QStringLiteral("talk %1").arg(i), i)));
    auto given = dependencies();
    given.indexFile = indexFile;
    given.bodiesKept = 0;
    const auto matching = [&](const HistoryStore& store, const QString& query) {
        std::vector<LibrarySearchSnap> snaps;
        for (const HistoryItem& listed : store.items())
            snaps.push_back(LibrarySearchSnap::of(listed, directory));
        return literalMatches(snaps, query, candidates, indexFile, [] { return false; });
    };
    {
        const auto store = loadedStore(given);
        store->waitForIndex();
        ASSERT_TRUE(store->indexIsCurrent());
        EXPECT_TRUE(matching(*store, QStringLiteral("harbour lights")).isEmpty());
    }
    ASSERT_TRUE(QFile::remove(indexFile));
    HistoryItem changed = talks[3];
    changed.text = QStringLiteral("the harbour lights at dusk");
    stored(changed);
    const auto store = loadedStore(given);
    store->waitForIndex();
    ASSERT_TRUE(store->indexIsCurrent());
    EXPECT_EQ(matching(*store, QStringLiteral("Harbour Lights")), QSet<QUuid>{changed.id});
}

// Texts longer than the first bytes a query compares before the rest: a
// needle among those bytes, across their end, after them or nowhere, in
// folded bytes that are the text's own, that differ in capitals (also across
// that end) or that are kept whole (the Kelvin sign folds shorter; a lone
// surrogate keeps the text out of UTF-8), is found exactly where the whole
// folded text holds it; a key the index lacks is passed over.
TEST_F(LiteralCandidatesTest, LongTextsAreComparedPieceByPieceAsTheyAreWhole)
{
    const QString filler = QStringLiteral("lorem ipsum dolor ").repeated(100); // 1,800 bytes
    const auto with = [&](qsizetype at, const QString& word) { return QString(filler).replace(at, word.size(), word); };
    QStringList texts = {with(10, QStringLiteral("Harbour")), with(1023, QStringLiteral("harbour")),
        with(1021, QStringLiteral("harbour")), with(1018, QStringLiteral("harbour")),
        with(1017, QStringLiteral("harbour")), with(1016, QStringLiteral("harbour")),
        with(1020, QStringLiteral("HARBOUR")), with(1500, QStringLiteral("harbour")),
        with(filler.size() - 7, QStringLiteral("harBour")), filler, filler.left(1024 - 7) + QStringLiteral("harbour"),
        filler.left(1024 - 6) + QStringLiteral("harbou"), QStringLiteral("Harbour"), QString(),
        QStringLiteral("\u212A ") + with(1300, QStringLiteral("harbour")), QStringLiteral("\u212A ") + filler,
        QChar(0xD800) + with(1200, QStringLiteral("harbour")), QChar(0xD800) + filler,
        filler.toUpper() + QStringLiteral(" Harbour")};
    // Past the first piece the rest is compared 2,048 bytes at a time: a
    // needle inside the third piece, one that ends the fifth, one across the
    // fifth's end and one across the ninth's, and one at the end of a long
    // text.
    const QString longFiller = QStringLiteral("lorem ipsum dolor ").repeated(1200); // 21,600 bytes
    const auto longWith = [&](qsizetype at) { return QString(longFiller).replace(at, 7, QStringLiteral("harbour")); };
    texts += {longWith(4000), longWith(9209), longWith(9210), longWith(9212), longWith(17404),
        longWith(longFiller.size() - 7), longFiller};
    std::vector<HistoryItem> items;
    for (const QString& text : texts) {
        HistoryItem talk = item(QStringLiteral("talk"), 1);
        talk.text = text;
        items.push_back(talk);
    }
    std::vector<LibraryIndex::Entry> entries;
    for (const HistoryItem& talk : items)
        entries.push_back({historyfile::filePath(directory, talk.id), {}, &talk});
    LibraryIndex index(home + QStringLiteral("/pieces.sqlite"));
    ASSERT_TRUE(index.put(entries));
    const auto keys = index.documentKeysByItem(
        [&](const QUuid& id) { return historyfile::filePath(directory, id).toUtf8(); });
    ASSERT_TRUE(keys);
    ASSERT_EQ(keys->size(), qsizetype(items.size()));
    const QByteArray needle = *library::foldedNeedle(QStringLiteral("Harbour"));
    std::vector<qint64> documents;
    std::map<qint64, bool> expected;
    for (const HistoryItem& talk : items) {
        documents.push_back(keys->value(talk.id));
        expected[keys->value(talk.id)] = library::foldedBytes(talk.text).contains(needle);
    }
    std::sort(documents.begin(), documents.end());
    const qint64 missing = documents.back() + 1000;
    documents.insert(documents.begin() + 3, documents[2] + 0); // a key asked twice is answered twice
    documents.push_back(missing);
    std::map<qint64, bool> found;
    int answers = 0;
    ASSERT_TRUE(index.beginReading());
    EXPECT_TRUE(index.foldedTextsHolding(documents, needle, [&](qint64 document, bool holds) {
        EXPECT_NE(document, missing);
        found[document] = holds;
        ++answers;
        return true;
    }));
    index.endReading();
    EXPECT_EQ(answers, int(items.size()) + 1);
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(found[keys->value(items[i].id)], expected[keys->value(items[i].id)]) << "text " << i;
    EXPECT_EQ(std::count_if(expected.begin(), expected.end(), [](const auto& e) { return e.second; }), 20)
        << "the texts exercise both answers";
}

// A copy of a record under another name is another record of the same item:
// the matching reads the document of the item's own file, not the copy's.
TEST_F(LiteralCandidatesTest, AnItemsOwnRecordFileGivesItsDocument)
{
    HistoryItem own = item(QStringLiteral("talk"), 1);
    own.text = QStringLiteral("the harbour lights");
    HistoryItem copy = own;
    copy.text = QStringLiteral("an older draft");
    LibraryIndex index(home + QStringLiteral("/copies.sqlite"));
    ASSERT_TRUE(index.put(std::vector<LibraryIndex::Entry>{{directory + QStringLiteral("/copy.json"), {}, &copy},
        {historyfile::filePath(directory, own.id), {}, &own}}));
    const auto keys = index.documentKeysByItem(
        [&](const QUuid& id) { return historyfile::filePath(directory, id).toUtf8(); });
    ASSERT_TRUE(keys);
    ASSERT_EQ(keys->size(), 1);
    EXPECT_EQ(index.textOfDocument(keys->value(own.id)), own.text);
}

// The items the list asks about change from query to query (those whose
// titles hold a query are settled before the index is asked): whatever the
// last query asked about, and in whatever order, each item is settled by
// its own document.
TEST_F(LiteralCandidatesTest, EachItemIsSettledByItsOwnDocumentWhateverTheLastQueryAsked)
{
    std::vector<HistoryItem> corpus;
    for (int i = 0; i < 150; ++i) {
        HistoryItem talk = item(QStringLiteral("talk %1").arg(i), i);
        talk.text = QStringLiteral("some common words") + (i % 3 == 0 ? QStringLiteral(" and harbour lights") : QString());
        corpus.push_back(stored(talk));
    }
    const auto store = outlinedStoreWithIndex();
    std::vector<QUuid> listed;
    QSet<QUuid> holding;
    for (const HistoryItem& talk : corpus)
        holding.insert(talk.text.contains(QStringLiteral("harbour")) ? talk.id : QUuid());
    holding.remove(QUuid());
    for (const HistoryItem& shown : store->items())
        listed.push_back(shown.id);
    const auto every = [](const std::vector<QUuid>& ids, std::size_t step) {
        std::vector<QUuid> some;
        for (std::size_t i = 0; i < ids.size(); i += step)
            some.push_back(ids[i]);
        return some;
    };
    std::vector<QUuid> reversed(listed.rbegin(), listed.rend());
    std::vector<QUuid> cut(listed.begin(), listed.begin() + 20); // a hundred left out of the middle
    cut.insert(cut.end(), listed.begin() + 120, listed.end());
    const struct {
        const char* shape;
        std::vector<QUuid> ids;
    } cases[] = {
        {"every item", listed},
        {"every other item", every(listed, 2)},
        {"every item again, half of them not asked about last", listed},
        {"every fifth", every(listed, 5)},
        {"in reverse", reversed},
        {"a hundred left out of the middle", cut},
        {"every item once more", listed},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.shape);
        std::vector<QUuid> waiting = one.ids;
        QSet<QUuid> found;
        ASSERT_TRUE(candidates.read(indexFile, directory, QStringLiteral("harbour lights"), waiting, 0,
            [&](const QUuid& id, const QString*) {
                found.insert(id);
                return true;
            }));
        EXPECT_TRUE(waiting.empty());
        QSet<QUuid> expected;
        for (const QUuid& id : one.ids)
            expected.insert(holding.contains(id) ? id : QUuid());
        expected.remove(QUuid());
        EXPECT_EQ(found, expected);
    }
}

// A query whose runs no document holds is settled by the runs' postings
// alone, for the items the index has a document of; one written after the
// index was made (it has none) is still compared in its own text, at the
// first query and at the next ones, which ask about the same items.
TEST_F(LiteralCandidatesTest, AQueryNoDocumentHoldsStillComparesTheItemsWithoutOne)
{
    std::vector<HistoryItem> corpus;
    for (int i = 0; i < 40; ++i) {
        HistoryItem talk = item(QStringLiteral("talk %1").arg(i), i);
        talk.text = QStringLiteral("some common words %1").arg(i);
        corpus.push_back(stored(talk));
    }
    const auto store = outlinedStoreWithIndex();
    std::vector<LibrarySearchSnap> outlined = outlinedSnaps(*store);
    HistoryItem late = item(QStringLiteral("late"), 100);
    late.text = QStringLiteral("a quokka on the quay");
    corpus.push_back(stored(late));
    // Listed without its text, as the others: read by its record file.
    LibrarySearchSnap lateSnap = LibrarySearchSnap::of(late);
    lateSnap.text.clear();
    lateSnap.recordDirectory = directory;
    const struct {
        const char* shape;
        bool withLate;
        QString query;
        QSet<QUuid> expected;
    } cases[] = {
        {"every item has a document", false, QStringLiteral("quokka"), {}},
        {"the late item held by the query", true, QStringLiteral("quokka"), {late.id}},
        {"the same items asked about again", true, QStringLiteral("QUOKKA"), {late.id}},
        {"held by none", true, QStringLiteral("zyxwvut"), {}},
        {"the documented items again", false, QStringLiteral("zyxwvut"), {}},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.shape);
        std::vector<LibrarySearchSnap> snaps = outlined;
        if (one.withLate)
            snaps.push_back(lateSnap);
        EXPECT_EQ(literalMatches(snaps, one.query, candidates, indexFile, [] { return false; }), one.expected);
        EXPECT_EQ(candidates.lastPassed(), one.withLate ? 1 : 0) << "no documented text is compared";
    }
}

// A library large enough that a broad query's texts are compared on several
// threads: every fourth text holds "Common Phrase".
class BroadLiteralQueryTest : public LiteralCandidatesTest {
protected:
    std::vector<HistoryItem> corpus;
    std::unique_ptr<HistoryStore> store;

    void SetUp() override
    {
        std::mt19937 random(5);
        for (int i = 0; i < 400; ++i) {
            HistoryItem talk = item(QStringLiteral("talk %1").arg(i), i);
            talk.text = randomText(random, 300) + (i % 4 == 1 ? QStringLiteral(" Common Phrase ") : QString())
                + randomText(random, 300);
            corpus.push_back(stored(talk));
        }
        auto given = dependencies();
        given.indexFile = indexFile;
        given.bodiesKept = 0;
        store = loadedStore(given);
        store->waitForIndex();
        ASSERT_TRUE(store->indexIsCurrent());
    }

    std::vector<LibrarySearchSnap> outlined() const
    {
        std::vector<LibrarySearchSnap> snaps;
        for (const HistoryItem& listed : store->items())
            snaps.push_back(LibrarySearchSnap::of(listed, directory));
        return snaps;
    }
    QSet<QUuid> everyTextFinds(const QString& query) const
    {
        std::vector<LibrarySearchSnap> whole;
        for (const HistoryItem& talk : corpus)
            whole.push_back(LibrarySearchSnap::of(talk));
        return literalMatches(whole, query, [] { return false; });
    }
    std::vector<QUuid> waitingForAll() const
    {
        std::vector<QUuid> waiting;
        for (const LibrarySearchSnap& snap : outlined())
            waiting.push_back(snap.id);
        return waiting;
    }
};

// The matches, the texts handed over and what a stop leaves waiting are
// those of comparing one text after another.
TEST_F(BroadLiteralQueryTest, TheThreadsFindWhatEveryTextFindsAndAStopLosesNothing)
{
    for (const QString& query : {QStringLiteral("common phrase"), QStringLiteral("é"), QStringLiteral("a b"),
             QStringLiteral("вдо"), QStringLiteral("σς")}) {
        SCOPED_TRACE(query.toStdString());
        EXPECT_EQ(literalMatches(outlined(), query, candidates, indexFile, [] { return false; }), everyTextFinds(query));
    }

    const QSet<QUuid> expected = everyTextFinds(QStringLiteral("common phrase"));
    ASSERT_EQ(expected.size(), 100);
    std::vector<QUuid> waiting = waitingForAll();
    QSet<QUuid> found;
    int texts = 0;
    ASSERT_TRUE(candidates.read(indexFile, directory, QStringLiteral("COMMON phrase"), waiting, 7,
        [&](const QUuid& id, const QString* text) {
            EXPECT_FALSE(found.contains(id)) << "each match once";
            found.insert(id);
            if (text) {
                ++texts;
                EXPECT_TRUE(text->contains(QStringLiteral("Common Phrase")));
            }
            return true;
        }));
    EXPECT_EQ(found, expected);
    EXPECT_EQ(texts, 7);
    EXPECT_TRUE(waiting.empty());

    // Stopped at the tenth match: every other match is still waiting.
    waiting = waitingForAll();
    found.clear();
    ASSERT_TRUE(candidates.read(indexFile, directory, QStringLiteral("common phrase"), waiting, 0,
        [&](const QUuid& id, const QString*) {
            found.insert(id);
            return found.size() < 10;
        }));
    EXPECT_EQ(found.size(), 10);
    for (const QUuid& id : expected) {
        const bool left = std::find(waiting.cbegin(), waiting.cend(), id) != waiting.cend();
        EXPECT_NE(found.contains(id), left) << "a match is either found or left waiting";
    }
}

// Long transcripts of words, as a library mostly holds: English with its
// capitals (kept as a mark beside the text), the same in small letters (the
// folded bytes are the text's own), Russian (its capitals patched) and texts
// with the Kelvin sign or accents typed as marks (folded to other bytes,
// kept whole). Their texts run past the first bytes and the later pieces a
// query compares, and a broad query is compared on several threads: every
// query finds what comparing each text finds.
TEST_F(LiteralCandidatesTest, LongTextsOfWordsFindWhatEveryTextFinds)
{
    const QStringList english = {"And", "he", "said", "unto", "them,", "the", "City", "of", "David;", "and", "CITY",
        "gates", "were", "shut.", "Café", "naïve", "Then", "she", "went", "into", "felicity"};
    const QStringList russian = {"И", "он", "сказал", "им:", "Город", "ГОРОД", "ворота", "были", "закрыты.", "Ёлка",
        "ёж", "и", "она", "пошла", "в", "город"};
    std::mt19937 random(23);
    const auto words = [&](const QStringList& from, int count) {
        QStringList picked;
        for (int w = 0; w < count; ++w)
            picked.append(from[qsizetype(random() % from.size())]);
        return picked.join(QLatin1Char(' '));
    };
    std::vector<HistoryItem> corpus;
    for (int i = 0; i < 160; ++i) {
        HistoryItem talk = item(QStringLiteral("long talk %1").arg(i), i);
        const int count = 200 + int(random() % 2400); // up to some 16 KiB
        switch (i % 4) {
        case 0: talk.text = words(english, count); break;
        case 1: talk.text = words(english, count).toLower(); break;
        case 2: talk.text = words(russian, count); break;
        default:
            talk.text = (i % 8 == 3 ? QStringLiteral("\u212A ") : QStringLiteral("cafe\u0301 "))
                + words(english + russian, count);
            break;
        }
        // A phrase some texts hold once, at their end.
        if (i % 9 == 0)
            talk.text += QStringLiteral(" Zebra Crossing");
        corpus.push_back(stored(talk));
    }
    const auto store = outlinedStoreWithIndex();
    const std::vector<LibrarySearchSnap> outlined = outlinedSnaps(*store);
    const std::vector<LibrarySearchSnap> whole = wholeSnaps(corpus);
    const QStringList queries = {"and he", "AND HE", "d h", "city", "City of", "ity", "cafe", "café", "CAFÉ",
        "cafe\u0301", "e\u0301", "naïve", "naive", "город", "ГОРОД", "и он", "ёлка", "Ё", "\u212A", "k ",
        "zebra crossing", "shut. then", "zyxwvut", "d;"};
    for (const QString& query : queries) {
        SCOPED_TRACE(query.toStdString());
        const QSet<QUuid> expected = literalMatches(whole, query, [] { return false; });
        EXPECT_EQ(literalMatches(outlined, query, candidates, indexFile, [] { return false; }), expected);
    }
    EXPECT_EQ(literalMatches(whole, QStringLiteral("zebra crossing"), [] { return false; }).size(), 18)
        << "the fixture holds the late phrase where it was put";
    EXPECT_GT(literalMatches(whole, QStringLiteral("CAFÉ"), [] { return false; }).size(), 100);
    EXPECT_GT(literalMatches(whole, QStringLiteral("ГОРОД"), [] { return false; }).size(), 60);
    EXPECT_GT(candidates.lastPassed(), 32 * 2) << "a broad query is compared on several threads";
}

// Edits written to the index while the list matches on other threads: the
// writer is never held up until it gives up (which would discard the index),
// and every query reads one state of it.
TEST_F(BroadLiteralQueryTest, EditsWrittenWhileTheListMatchesKeepTheIndexAndTheResults)
{
    const QSet<QUuid> expected = everyTextFinds(QStringLiteral("common phrase"));
    const std::vector<LibrarySearchSnap> snaps = outlined();
    std::atomic<bool> editing = true;
    std::atomic<int> queries = 0;
    std::atomic<int> wrong = 0;
    std::jthread matching([&] {
        while (editing || queries < 3) {
            wrong += literalMatches(snaps, QStringLiteral("common phrase"), candidates, indexFile, [] { return false; }) != expected;
            ++queries;
        }
    });
    // A failed assertion below returns early: the matching ends and is joined
    // before the state it reads goes.
    const auto stopMatching = qScopeGuard([&] { editing = false; });
    for (int round = 0; round < 6; ++round) {
        // Texts without the phrase gain words, so the matches stay the same.
        HistoryItem edited = store->withBody(store->items()[std::size_t(round * 4)]);
        ASSERT_FALSE(edited.text.contains(QStringLiteral("Common Phrase")));
        edited.text += QStringLiteral(" edited %1").arg(round);
        ASSERT_TRUE(store->update(edited));
        store->waitForIndex();
    }
    editing = false;
    matching.join();
    EXPECT_EQ(wrong, 0) << "of " << queries << " queries";
    EXPECT_TRUE(store->indexIsCurrent());
    EXPECT_TRUE(QFile::exists(indexFile));
    EXPECT_EQ(literalMatches(outlined(), QStringLiteral("edited 5"), candidates, indexFile, [] { return false; }),
        QSet<QUuid>{store->items()[20].id});
}

// After an edit the edited item is found by its new words and no longer by
// its old ones, also when its new document takes the key its earlier one
// had: the second edit of the same item is written under the key the first
// one got. The record files of the documents are read once per change.
TEST_F(BroadLiteralQueryTest, AnEditedItemIsFoundByItsNewWordsOnly)
{
    const QUuid id = corpus[9].id;
    const auto matching = [&](const QString& query) {
        return literalMatches(outlined(), query, candidates, indexFile, [] { return false; });
    };
    EXPECT_EQ(matching(QStringLiteral("common phrase")), everyTextFinds(QStringLiteral("common phrase")));
    for (const QString& words : {QStringLiteral("first quarterly forecast"), QStringLiteral("second yearly budget")}) {
        SCOPED_TRACE(words.toStdString());
        HistoryItem edited = store->withBody(*std::find_if(store->items().begin(), store->items().end(),
            [&](const HistoryItem& listed) { return listed.id == id; }));
        edited.text = words;
        ASSERT_TRUE(store->update(edited));
        store->waitForIndex();
        ASSERT_TRUE(store->indexIsCurrent());
        const qint64 readBefore = candidates.documentListsRead();
        EXPECT_EQ(matching(words.section(QLatin1Char(' '), 1)), QSet<QUuid>{id});
        EXPECT_EQ(candidates.lastPassed(), 1);
        EXPECT_EQ(matching(QStringLiteral("common phrase")).contains(id), false);
        EXPECT_EQ(candidates.documentListsRead() - readBefore, 1);
    }
    EXPECT_TRUE(matching(QStringLiteral("quarterly")).isEmpty()) << "the first edit's words are gone";
}

// Items written in one batch, then some removed and others edited: the
// table of runs names exactly the documents an index made from nothing over
// the same items names, run by run, so that nothing removed lingers and
// nothing kept is lost from a segment rewritten without the others.
TEST_F(LiteralCandidatesTest, TheRunsAfterRemovalsAndEditsAreThoseMadeFromNothing)
{
    std::mt19937 random(17);
    std::vector<HistoryItem> items;
    for (int i = 0; i < 40; ++i) {
        HistoryItem talk = item(QStringLiteral("talk %1").arg(i), i);
        talk.text = randomText(random, 60);
        items.push_back(talk);
    }
    const auto entriesOf = [&](const std::vector<HistoryItem>& of) {
        std::vector<LibraryIndex::Entry> entries;
        for (const HistoryItem& talk : of)
            entries.push_back({historyfile::filePath(directory, talk.id), {}, &talk});
        return entries;
    };
    const QString updatedFile = home + QStringLiteral("/updated.sqlite");
    const QString madeFile = home + QStringLiteral("/made.sqlite");
    {
        LibraryIndex updated(updatedFile);
        ASSERT_TRUE(updated.put(entriesOf(items)));
        // Removed: one alone, then three at once; edited: two, one of them twice.
        ASSERT_TRUE(updated.forget({historyfile::filePath(directory, items[3].id)}));
        ASSERT_TRUE(updated.forget({historyfile::filePath(directory, items[10].id),
            historyfile::filePath(directory, items[11].id), historyfile::filePath(directory, items[39].id)}));
        for (const int edited : {5, 20, 5}) {
            items[std::size_t(edited)].text = randomText(random, 50);
            ASSERT_TRUE(updated.put(entriesOf({items[std::size_t(edited)]}).front()));
        }
    }
    for (const int removed : {39, 11, 10, 3})
        items.erase(items.begin() + removed);
    {
        LibraryIndex made(madeFile);
        ASSERT_TRUE(made.put(entriesOf(items)));
    }
    // Each run with the record files of the documents its rows name.
    const auto runsOf = [](const QString& file) {
        std::map<qint64, std::set<QString>> runs;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        sqlite3_stmt* rows = nullptr;
        // The run is the key's low 41 bits, below its segment.
        sqlite3_prepare_v2(db, "SELECT key & ((1 << 41) - 1), documents FROM runs", -1, &rows, nullptr);
        sqlite3_stmt* path = nullptr;
        sqlite3_prepare_v2(db, "SELECT r.path FROM documents d JOIN records r ON r.key = d.key WHERE d.key = ?1", -1, &path, nullptr);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            std::vector<qint64> keys;
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(rows, 1));
            EXPECT_TRUE(library::decodeRunDocuments(QByteArrayView(bytes, sqlite3_column_bytes(rows, 1)), keys));
            EXPECT_FALSE(keys.empty()) << "no row is left empty";
            for (const qint64 key : keys) {
                sqlite3_bind_int64(path, 1, key);
                const bool named = sqlite3_step(path) == SQLITE_ROW;
                EXPECT_TRUE(named) << "a row names a document that is gone";
                if (named)
                    runs[sqlite3_column_int64(rows, 0)].insert(
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(path, 0))));
                sqlite3_reset(path);
            }
        }
        sqlite3_finalize(path);
        sqlite3_finalize(rows);
        sqlite3_close(db);
        return runs;
    };
    const auto made = runsOf(madeFile);
    EXPECT_GT(made.size(), 100u);
    EXPECT_EQ(runsOf(updatedFile), made);
}

} // namespace
} // namespace qm::test
