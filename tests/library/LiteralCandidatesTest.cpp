// SPDX-License-Identifier: GPL-3.0-or-later
// The literal matching of the list reads from the index only the texts
// whose folded runs may hold the query, and finds exactly what comparing
// every text finds.
#include "LiteralCandidatesTest.h"
#include "RandomFoldingText.h"

#include "library/LibraryIndex.h"
#include "library/LiteralCandidates.h"
#include "library/internal/FoldedGrams.h"
#include "library/internal/RunDocuments.h"
#include "library/view/FoldedTitles.h"
#include "library/view/LibraryLiteralMatching.h"

#include <QScopeGuard>

#include <sqlite3.h>

#include <map>
#include <set>
#include <random>

namespace qm::test {
namespace {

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
