// SPDX-License-Identifier: GPL-3.0-or-later
// The literal matching of the list reads from the index only the texts
// whose folded runs may hold the query, and finds exactly what comparing
// every text finds.
#include "HistoryStoreFixture.h"

#include "library/LiteralCandidates.h"
#include "library/internal/FoldedGrams.h"
#include "library/view/LibraryLiteralMatching.h"

#include <QScopeGuard>

#include <atomic>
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

// Every query a text holds passes the text's bits: a run is never missed,
// whatever the folding; queries it does not hold mostly do not. The folded
// bytes hold exactly the queries the text holds.
TEST(FoldedGrams, TheBitsOfATextPassEveryQueryItHolds)
{
    std::mt19937 random(3);
    int held = 0;
    int pruned = 0;
    int absent = 0;
    for (int round = 0; round < 3000; ++round) {
        const QString text = randomText(random, 1 + int(random() % 80));
        const QByteArray bits = library::foldedGramBits(text);
        const qsizetype from = qsizetype(random() % text.size());
        const QString query = recased(random, text.mid(from, 1 + qsizetype(random() % 12)));
        for (const QString& asked : {query, query.normalized(QString::NormalizationForm_D), randomText(random, 4)}) {
            const auto hashes = library::foldedGramHashes(asked);
            if (!hashes)
                continue;
            // The folded bytes settle the query exactly as the comparison does.
            if (const auto needle = library::foldedNeedle(asked)) {
                EXPECT_EQ(library::foldedBytes(text).contains(*needle), containsLiterally(text, asked))
                    << text.toStdString() << " / " << asked.toStdString();
            }
            if (containsLiterally(text, asked)) {
                ++held;
                EXPECT_TRUE(library::mayHoldGrams(bits, *hashes))
                    << text.toStdString() << " holds " << asked.toStdString();
            } else {
                ++absent;
                pruned += !library::mayHoldGrams(bits, *hashes);
            }
        }
    }
    EXPECT_GT(held, 1500) << "the rounds exercise the folding";
    EXPECT_GT(pruned, absent / 2) << "most texts that lack the query are passed over";
}

// Words with letters the folding treats in its own way, between spaces of
// several kinds (the no-break, em and ideographic spaces, a tab, a line
// break, doubled spaces): a query of several words passes the bits of every
// text that holds it, its runs across each space included, and a pair of
// words the text does not hold next to each other is mostly passed over.
TEST(FoldedGrams, TheBitsOfATextPassEveryRunOfWordsItHolds)
{
    const QStringList syllables = {"ka", "lo", "mi", "ser", "tan", "ВД", "о\u1C82", "Σα", "ς", "ßa", "\u1E9Eo", "İn",
        "ı", "\u212Ao", "e\u0301", "é", "ﬁ", "\U00010400"};
    const QStringList spaces = {" ", " ", " ", "  ", "\u00A0", "\u2003", "\u3000", "\t", "\n"};
    std::mt19937 random(29);
    const auto word = [&] {
        QString made;
        for (int i = 1 + int(random() % 4); i > 0; --i)
            made += syllables[qsizetype(random() % syllables.size())];
        return made;
    };
    const auto space = [&] { return spaces[qsizetype(random() % spaces.size())]; };
    int held = 0;
    int absent = 0;
    int pruned = 0;
    for (int round = 0; round < 3000; ++round) {
        QString text = word();
        for (int i = 1 + int(random() % 60); i > 0; --i)
            text += space() + word();
        const QByteArray bits = library::foldedGramBits(text);
        const qsizetype from = qsizetype(random() % text.size());
        const QString piece = recased(random, text.mid(from, 9 + qsizetype(random() % 30)));
        const QString pair = word() + word() + space() + word() + word();
        for (const QString& asked : {piece, piece.normalized(QString::NormalizationForm_D), pair}) {
            const auto hashes = library::foldedGramHashes(asked);
            if (!hashes)
                continue;
            if (containsLiterally(text, asked)) {
                ++held;
                EXPECT_TRUE(library::mayHoldGrams(bits, *hashes))
                    << text.toStdString() << " holds " << asked.toStdString();
            } else if (asked == pair) {
                ++absent;
                pruned += !library::mayHoldGrams(bits, *hashes);
            }
        }
    }
    EXPECT_GT(held, 1000) << "the rounds exercise the runs across spaces";
    EXPECT_GT(pruned, absent * 9 / 10) << "of " << absent << " pairs of words the texts lack";
}

// Every run of three and of five units of "gamma delta" is in this text, but
// not the words side by side: the runs across the space tell.
TEST(FoldedGrams, WordsApartAreToldFromWordsSideBySide)
{
    const QString query = QStringLiteral("Gamma Delta");
    const QByteArray apart = library::foldedGramBits(QStringLiteral("gamma q amma dk mma dv ma delta"));
    for (qsizetype from = 0; from + 5 <= query.size(); ++from)
        ASSERT_TRUE(library::mayHoldGrams(apart, *library::foldedGramHashes(query.mid(from, 5)))) << from;
    EXPECT_FALSE(library::mayHoldGrams(apart, *library::foldedGramHashes(query)));
    EXPECT_TRUE(library::mayHoldGrams(library::foldedGramBits(QStringLiteral("a GAMMA\u00A0DELTA b")),
        *library::foldedGramHashes(QStringLiteral("gamma\u00A0delta"))));
}

TEST(FoldedGrams, QueriesTheRunsCannotSettleAreNeverPruned)
{
    for (const char* query : {"", "a", "ab", "a\U0001F600b", "\U00010400xyz"})
        EXPECT_FALSE(library::foldedGramHashes(QString::fromUtf8(query))) << query;
    for (const char* query : {"a\U0001F600b", "\U00010400xyz", "x\uFFFDy"})
        EXPECT_FALSE(library::foldedNeedle(QString::fromUtf8(query))) << query;
    const auto hashes = library::foldedGramHashes(QStringLiteral("abc"));
    ASSERT_TRUE(hashes);
    for (const QByteArray& foreign : {QByteArray(), QByteArray(63, '\0'), QByteArray(100, '\0')})
        EXPECT_TRUE(library::mayHoldGrams(foreign, *hashes)) << "bits not of this form settle nothing";
    EXPECT_FALSE(library::mayHoldGrams(library::foldedGramBits(QStringLiteral("xyz xyz")), *hashes));
}

class LiteralCandidatesTest : public HistoryStoreFixture {
protected:
    QString indexFile = home + QStringLiteral("/cache/Quillmarsh/library-index.sqlite");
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
    auto given = dependencies();
    given.indexFile = indexFile;
    given.bodiesKept = 0;
    const auto store = loadedStore(given);
    store->waitForIndex();
    ASSERT_TRUE(store->indexIsCurrent());
    ASSERT_TRUE(store->listsOutlines());

    std::vector<LibrarySearchSnap> outlined;
    std::vector<LibrarySearchSnap> whole;
    for (const HistoryItem& listed : store->items())
        outlined.push_back(LibrarySearchSnap::of(listed, directory));
    for (const HistoryItem& talk : corpus)
        whole.push_back(LibrarySearchSnap::of(talk));
    QStringList queries = {"rare harbour", "RARE", "talk 7", "вдо", "ТЪ", "ß", "σς", "\u212Ak", "é", "e\u0301n", "a b"};
    for (int i = 0; i < 20; ++i) {
        const QString& text = corpus[std::size_t(random() % corpus.size())].text;
        queries.append(recased(random, text.mid(qsizetype(random() % 150), 2 + qsizetype(random() % 6))));
    }
    for (const QString& query : queries) {
        SCOPED_TRACE(query.toStdString());
        const QSet<QUuid> expected = literalMatches(whole, query, [] { return false; });
        EXPECT_EQ(literalMatches(outlined, query, indexFile, [] { return false; }), expected);
    }

    QHash<QString, QUuid> waiting;
    for (const LibrarySearchSnap& snap : outlined)
        waiting.insert(snap.recordFile, snap.id);
    QSet<QUuid> found;
    int withText = 0;
    ASSERT_TRUE(LiteralCandidates::shared().read(indexFile, QStringLiteral("rare harbour"), waiting, 1,
        [&](const QUuid& id, const QString* text) {
            found.insert(id);
            withText += text != nullptr && text->contains(QStringLiteral("Rare Harbour"));
            return true;
        }));
    EXPECT_TRUE(waiting.isEmpty()) << "every record settled from the index";
    EXPECT_EQ(found, (QSet<QUuid>{corpus[0].id, corpus[40].id, corpus[80].id}));
    EXPECT_EQ(withText, 1) << "the texts asked for, and no more";
    EXPECT_GT(LiteralCandidates::shared().memoryBytes(), 0);
}

// An edit reaches the bits the matching keeps: the new words are found.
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
    EXPECT_TRUE(literalMatches(snaps(), QStringLiteral("quarterly"), indexFile, [] { return false; }).isEmpty());
    HistoryItem edited = store->withBody(store->items()[2]);
    edited.text = QStringLiteral("the quarterly forecast");
    ASSERT_TRUE(store->update(edited));
    store->waitForIndex();
    ASSERT_TRUE(store->indexIsCurrent());
    EXPECT_EQ(literalMatches(snaps(), QStringLiteral("Quarterly"), indexFile, [] { return false; }), QSet<QUuid>{edited.id});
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
        return literalMatches(snaps, query, indexFile, [] { return false; });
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
    QHash<QString, QUuid> waitingForAll() const
    {
        QHash<QString, QUuid> waiting;
        for (const LibrarySearchSnap& snap : outlined())
            waiting.insert(snap.recordFile, snap.id);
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
        EXPECT_EQ(literalMatches(outlined(), query, indexFile, [] { return false; }), everyTextFinds(query));
    }

    const QSet<QUuid> expected = everyTextFinds(QStringLiteral("common phrase"));
    ASSERT_EQ(expected.size(), 100);
    QHash<QString, QUuid> waiting = waitingForAll();
    QSet<QUuid> found;
    int texts = 0;
    ASSERT_TRUE(LiteralCandidates::shared().read(indexFile, QStringLiteral("COMMON phrase"), waiting, 7,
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
    EXPECT_TRUE(waiting.isEmpty());

    // Stopped at the tenth match: every other match is still waiting.
    waiting = waitingForAll();
    found.clear();
    ASSERT_TRUE(LiteralCandidates::shared().read(indexFile, QStringLiteral("common phrase"), waiting, 0,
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
            wrong += literalMatches(snaps, QStringLiteral("common phrase"), indexFile, [] { return false; }) != expected;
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
    EXPECT_EQ(literalMatches(outlined(), QStringLiteral("edited 5"), indexFile, [] { return false; }),
        QSet<QUuid>{store->items()[20].id});
}

// After an edit the next query reads the bit set of the edited item only,
// also when its new postings take the key its earlier ones had: the second
// edit of the same item is written under the key the first one got.
TEST_F(BroadLiteralQueryTest, AnEditReadsTheBitSetOfTheEditedItemOnly)
{
    const QUuid id = corpus[9].id;
    const auto matching = [&](const QString& query) {
        return literalMatches(outlined(), query, indexFile, [] { return false; });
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
        const qint64 readBefore = LiteralCandidates::shared().bitSetsRead();
        EXPECT_EQ(matching(words.section(QLatin1Char(' '), 1)), QSet<QUuid>{id});
        EXPECT_EQ(LiteralCandidates::shared().bitSetsRead() - readBefore, 1);
        EXPECT_EQ(matching(QStringLiteral("common phrase")).contains(id), false);
    }
    EXPECT_TRUE(matching(QStringLiteral("quarterly")).isEmpty()) << "the first edit's words are gone";
}

} // namespace
} // namespace qm::test
