// SPDX-License-Identifier: GPL-3.0-or-later
// A broad literal query over a library large enough to be compared on
// several threads finds what comparing every text finds, however the texts
// change while it runs.
#include "LiteralCandidatesTest.h"
#include "RandomFoldingText.h"

#include "library/LiteralCandidates.h"
#include "library/view/LibraryLiteralMatching.h"

#include <QScopeGuard>

#include <atomic>
#include <random>

namespace qm::test {
namespace {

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

} // namespace
} // namespace qm::test
