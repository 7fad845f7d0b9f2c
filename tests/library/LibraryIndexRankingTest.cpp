// SPDX-License-Identifier: GPL-3.0-or-later
// The library search from the index's postings gives exactly the scores and
// the matches of searching the texts, on a fixed library of 200 items, and
// the store keeps the postings in step as items are saved, edited, removed
// and put back; a write that fails leaves the files right and the index gone.
#include "HistoryStoreFixture.h"
#include "ScriptedEmbeddingProvider.h"

#include "library/DocumentIndexer.h"
#include "library/HistoryItemFile.h"
#include "library/IndexedLibraryPassages.h"
#include "library/LexicalScoring.h"
#include "library/LibraryIndex.h"
#include "library/LibrarySource.h"
#include "library/SemanticSearch.h"
#include "library/view/LibraryLiteralMatching.h"

#include <sqlite3.h>

#include <map>
#include <random>

namespace qm::test {
namespace {

// Words chosen to meet every rule of the ranking: shared title words, a word
// repeated, long words that share their first six letters (one significant
// term), stopwords, short words, accents and case folded away, Cyrillic,
// numbers.
const QStringList corpusWords = {
    "apple", "apples", "budget", "harbour", "Harbour", "café", "cafe", "information", "informal", "informed",
    "the", "and", "of", "to", "ox", "yak", "42", "7", "привет", "Мир", "ёлка", "mañana", "ÁRBOL", "river",
    "bridge", "meeting", "quarterly", "forecast", "sunrise", "lantern", "granite", "velvet", "orbit", "meadow",
    "pepper", "saffron", "tunnel", "voyage", "whistle", "zephyr", "когда", "donde", "para", "x", "so"};

const QStringList titleWords = {"Meeting", "Budget", "Harbour", "Café", "Voyage", "Lantern", "Привет", "Call"};

// 200 items from a fixed seed: texts of 0 to 1,200 words (up to five
// passages), line breaks and doubled spaces among them.
std::vector<HistoryItem> fixedCorpus(const std::function<HistoryItem(const QString&, qint64)>& make)
{
    std::mt19937 random(40);
    std::vector<HistoryItem> items;
    for (int i = 0; i < 200; ++i) {
        HistoryItem item = make(QStringLiteral("%1 %2").arg(titleWords[random() % titleWords.size()]).arg(i), 10 + i);
        item.id = QUuid::createUuidV5(QUuid(), QStringLiteral("ranking %1").arg(i));
        const int length = i % 17 == 0 ? 0 : int(random() % 1200);
        QString text;
        for (int w = 0; w < length; ++w) {
            // Skewed towards the first words, as speech is.
            const auto pick = std::min<std::size_t>(random() % corpusWords.size(), random() % corpusWords.size());
            text += corpusWords[qsizetype(pick)];
            text += w % 97 == 96 ? QStringLiteral("\n\n") : w % 13 == 0 ? QStringLiteral("  ") : QStringLiteral(" ");
        }
        item.text = text;
        items.push_back(item);
    }
    return items;
}

const QStringList queries = {
    "apple", "harbour budget", "Cafe", "information", "informal meeting", "the ox", "привет мир", "ЁЛКА",
    "42 7", "arbol mañana", "unknownword", "the and of to", "apple apple apple", "meeting budget harbour café voyage lantern",
    "river bridge meeting quarterly forecast sunrise lantern granite", "когда donde para", "x so", "Voyage 17",
    // Common words beside a word in no item, and a long word whose first six
    // letters other words of the passages begin with, also beside a word the
    // items hold.
    "the and unknownword", "and informality", "of the informer", "the informal", "and information meeting"};

class LibraryIndexRankingTest : public HistoryStoreFixture {
protected:
    QString indexFile = home + QStringLiteral("/cache/Quillmarsh/library-index.sqlite");
    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    // One engine for each road, so that neither warms the other.
    SemanticSearch fromTexts{SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator};
    SemanticSearch fromIndex{SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator};

    HistoryStore::Dependencies withIndex()
    {
        auto given = dependencies();
        given.indexFile = indexFile;
        return given;
    }

    // The first `count` items of the fixed corpus stored, and the store loaded with its index written.
    std::unique_ptr<HistoryStore> storedCorpus(std::size_t count)
    {
        std::vector<HistoryItem> corpus = fixedCorpus([this](const QString& name, qint64 ago) { return item(name, ago); });
        corpus.resize(count);
        for (HistoryItem& item : corpus)
            stored(item);
        auto store = loadedStore(withIndex());
        store->waitForIndex();
        return store;
    }

    // A new index that holds `indexed` alone, as the store writes them.
    void indexOnly(const std::vector<HistoryItem>& indexed)
    {
        QFile::remove(indexFile);
        LibraryIndex index(indexFile);
        std::vector<LibraryIndex::Entry> entries;
        for (const HistoryItem& item : indexed)
            entries.push_back({historyfile::filePath(directory, item.id), {}, &item});
        ASSERT_TRUE(index.put(entries));
    }

    static std::vector<LibrarySearchInput> inputsOf(const std::vector<HistoryItem>& items)
    {
        std::vector<LibrarySearchInput> inputs;
        for (const HistoryItem& item : items)
            inputs.push_back(LibrarySearchInput::of(item));
        return inputs;
    }

    // The scores of today's lexical scorer over the items' passages, by chunk id.
    QHash<QString, double> referenceScores(const QString& query, const std::vector<HistoryItem>& items)
    {
        SearchVocabulary vocabulary;
        std::vector<LexicalDocument> passages;
        for (const HistoryItem& item : items) {
            const AssistantRAGDocument document{
                librarySource(item.id, librarySourceIdentifiers(item.id), item.sourceName), item.text};
            const IndexedDocument indexed = documentIndexing::index(document, {}, vocabulary);
            for (const IndexedChunk& chunk : indexed.chunks)
                passages.push_back({chunk.id, indexed.chunk(chunk).text, item.sourceName});
        }
        return bm25Scores(query, passages, *coordinator, {});
    }

    // Every query's passage scores from the index equal the reference's to
    // the last digit, and the matches of both roads are the same.
    void expectTheSameRanking(const std::vector<HistoryItem>& items)
    {
        const auto index = LibraryIndex::openExisting(indexFile, false);
        ASSERT_TRUE(index);
        std::vector<IndexedLibraryPassages::Item> wanted;
        for (const HistoryItem& item : items)
            wanted.push_back({item.id, item.sourceName});
        const auto passages = IndexedLibraryPassages::of(*index, wanted);
        ASSERT_TRUE(passages);
        const std::uint64_t indexedBefore = fromIndex.indexedSearches();
        int scored = 0;
        for (const QString& query : queries) {
            SCOPED_TRACE(query.toStdString());
            const QHash<QString, double> expected = referenceScores(query, items);
            const auto scores = passages->scores(*index, bm25::queryTokens(query), {});
            ASSERT_TRUE(scores);
            QHash<QString, double> actual;
            for (std::size_t p = 0; p < scores->size(); ++p) {
                if ((*scores)[p] > 0)
                    actual.insert(passages->passage(p).chunkId, (*scores)[p]);
            }
            ASSERT_EQ(actual.size(), expected.size());
            for (auto score = expected.begin(); score != expected.end(); ++score) {
                ASSERT_TRUE(actual.contains(score.key()));
                EXPECT_EQ(actual.value(score.key()), score.value()) << "passage " << score.key().toStdString();
            }
            scored += int(expected.size());
            EXPECT_EQ(fromIndex.rankedMatches(query, inputsOf(items), indexFile),
                      fromTexts.rankedMatches(query, inputsOf(items)));
        }
        EXPECT_GT(scored, 3 * int(items.size())) << "the corpus exercises the scores";
        EXPECT_EQ(fromIndex.indexedSearches() - indexedBefore, std::uint64_t(queries.size()))
            << "every query was answered from the index";
    }
};

TEST_F(LibraryIndexRankingTest, ScoresAndMatchesFromThePostingsEqualThoseFromTheTexts)
{
    for (HistoryItem& item : fixedCorpus([this](const QString& name, qint64 ago) { return item(name, ago); }))
        stored(item);
    const auto store = loadedStore(withIndex());
    store->waitForIndex();
    ASSERT_EQ(store->itemCount(), 200);
    ASSERT_TRUE(store->indexIsCurrent());
    expectTheSameRanking(store->items());

    // A subset of the items is ranked among itself, as the list's source filter asks.
    std::vector<HistoryItem> some(store->items().begin(), store->items().begin() + 60);
    EXPECT_EQ(fromIndex.rankedMatches(QStringLiteral("harbour apple"), inputsOf(some), indexFile),
              fromTexts.rankedMatches(QStringLiteral("harbour apple"), inputsOf(some)));

    // An item the index does not hold as passed is searched in the texts.
    std::vector<LibrarySearchInput> renamed = inputsOf(store->items());
    renamed[3].title = QStringLiteral("Another title");
    const std::uint64_t indexed = fromIndex.indexedSearches();
    EXPECT_EQ(fromIndex.rankedMatches(QStringLiteral("budget"), renamed, indexFile),
              fromTexts.rankedMatches(QStringLiteral("budget"), renamed));
    EXPECT_EQ(fromIndex.indexedSearches(), indexed);
}

// Queries of one to four words drawn from the corpus's words and titles,
// with their case changed and words the corpus never holds among them.
QStringList generatedQueries(int count, unsigned seed)
{
    std::mt19937 random(seed);
    const QStringList extra = {"nowhere", "Recording", "17", "apple-harbour", "  budget  ", "ÇAFÉ"};
    QStringList generated;
    for (int q = 0; q < count; ++q) {
        QStringList words;
        const int length = 1 + int(random() % 4);
        for (int w = 0; w < length; ++w) {
            const int pick = int(random() % (corpusWords.size() + titleWords.size() + extra.size()));
            QString word = pick < corpusWords.size() ? corpusWords[pick]
                : pick < corpusWords.size() + titleWords.size() ? titleWords[pick - corpusWords.size()]
                                                                : extra[pick - corpusWords.size() - titleWords.size()];
            words.append(random() % 5 == 0 ? word.toUpper() : word);
        }
        generated.append(words.join(QLatin1Char(' ')));
    }
    return generated;
}

// A few hundred generated queries find the same items in the same order from
// the index as from the texts, also once edits and removals have rewritten
// and dropped parts of the index's postings.
TEST_F(LibraryIndexRankingTest, GeneratedQueriesRankTheSameItemsInTheSameOrderAsTheTexts)
{
    for (HistoryItem& item : fixedCorpus([this](const QString& name, qint64 ago) { return item(name, ago); }))
        stored(item);
    const auto store = loadedStore(withIndex());
    store->waitForIndex();
    ASSERT_TRUE(store->indexIsCurrent());
    const auto expectSameMatches = [&](const QStringList& queries) {
        const std::vector<LibrarySearchInput> inputs = inputsOf(store->items());
        const std::uint64_t indexedBefore = fromIndex.indexedSearches();
        int found = 0;
        int searched = 0; // a query of one character is not searched at all
        for (const QString& query : queries) {
            const auto expected = fromTexts.rankedMatches(query, inputs);
            ASSERT_EQ(fromIndex.rankedMatches(query, inputs, indexFile), expected) << query.toStdString();
            found += expected && !expected->empty();
            searched += expected.has_value();
        }
        EXPECT_GT(found, queries.size() / 2) << "most queries find something";
        EXPECT_EQ(fromIndex.indexedSearches() - indexedBefore, std::uint64_t(searched))
            << "every query searched was answered from the index";
        // The list's literal matching of the same queries, and of pieces of
        // the texts across words, finds from the index's folded texts and
        // their runs what comparing every text finds.
        std::vector<LibrarySearchSnap> whole;
        std::vector<LibrarySearchSnap> outlined;
        for (const HistoryItem& listed : store->items()) {
            whole.push_back(LibrarySearchSnap::of(listed));
            outlined.push_back(LibrarySearchSnap::of(listed.outlined(), directory));
        }
        std::mt19937 random(queries.size());
        QStringList literal = queries;
        for (qsizetype q = 0; q < queries.size(); ++q) {
            const QString& text = store->items()[random() % store->items().size()].text;
            const QString piece = text.mid(qsizetype(random() % std::max<qsizetype>(text.size(), 1)), 1 + qsizetype(random() % 14));
            literal.append(random() % 3 == 0 ? piece.toUpper() : piece);
        }
        int literalFound = 0;
        for (const QString& query : literal) {
            const QSet<QUuid> expected = literalMatches(whole, query, [] { return false; });
            ASSERT_EQ(literalMatches(outlined, query, store->literalCandidates(), indexFile, [] { return false; }), expected) << query.toStdString();
            literalFound += !expected.isEmpty();
        }
        EXPECT_GT(literalFound, literal.size() / 2) << "most literal queries find something";
    };
    expectSameMatches(generatedQueries(300, 93));

    // Edits write segments of their own; removals take documents out of the
    // first load's segment and drop an edit's segment whole.
    for (const int position : {3, 9, 50, 120}) {
        HistoryItem edited = store->items()[std::size_t(position)];
        edited.text = QStringLiteral("harbour budget apple ") + edited.text.left(300);
        ASSERT_TRUE(store->update(edited));
    }
    store->waitForIndex();
    QList<QUuid> removed;
    for (std::size_t position = 0; position < store->items().size(); position += 9)
        removed.append(store->items()[position].id);
    ASSERT_TRUE(removeAndWait(*store, removed, QStringLiteral("Deleted")));
    store->waitForIndex();
    ASSERT_TRUE(store->indexIsCurrent());
    EXPECT_EQ(LibraryIndex(indexFile).entryCount(), store->itemCount());
    expectSameMatches(generatedQueries(100, 94));

    // A token's postings that are not whole leave the index unable to
    // answer, never answering wrongly: the texts are searched instead.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(indexFile).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE postings SET postings = x'ff'"
                                 " WHERE key & 4294967295 = (SELECT id FROM terms WHERE text = 'harbour')",
                  nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_GT(sqlite3_changes(db), 0);
    sqlite3_close(db);
    const std::uint64_t indexed = fromIndex.indexedSearches();
    const std::vector<LibrarySearchInput> inputs = inputsOf(store->items());
    EXPECT_EQ(fromIndex.rankedMatches(QStringLiteral("harbour apple"), inputs, indexFile),
              fromTexts.rankedMatches(QStringLiteral("harbour apple"), inputs));
    EXPECT_EQ(fromIndex.indexedSearches(), indexed);
}

// While the index holds only some items, a search answers from those and a
// bounded scan of the others' texts, ranked together: when the scan reaches
// every other item the matches are those of searching every text; when the
// others are too long for it, those of searching the indexed items and the
// first others it read, and it says how many items took no part.
TEST_F(LibraryIndexRankingTest, AQueryWhileTheIndexIsFilledAnswersFromTheIndexedItemsAndABoundedScan)
{
    std::vector<HistoryItem> corpus = fixedCorpus([this](const QString& name, qint64 ago) { return item(name, ago); });
    // Every query over `inputs` finds what searching the texts of `reached` finds.
    const auto expectMatches = [&](const std::vector<LibrarySearchInput>& inputs,
                                   const std::vector<LibrarySearchInput>& reached, std::size_t leftOut) {
        int found = 0;
        for (const QString& query : queries) {
            SCOPED_TRACE(query.toStdString());
            const auto incomplete = fromIndex.matchesWhileIndexing(query, inputs, indexFile);
            ASSERT_TRUE(incomplete);
            EXPECT_EQ(incomplete->itemsLeftOut, leftOut);
            EXPECT_EQ(incomplete->matches, fromTexts.rankedMatches(query, reached));
            found += !incomplete->matches.empty();
        }
        EXPECT_GT(found, queries.size() / 2);
    };
    // The first 150 in the index; the other 50 (some 200,000 characters) scanned.
    indexOnly({corpus.begin(), corpus.begin() + 150});
    expectMatches(inputsOf(corpus), inputsOf(corpus), 0);

    // Forty items of 12,000 characters outside the index: the scan reads the
    // first 21 of them (250,000 characters), and the other 19 take no part.
    std::vector<HistoryItem> longer(corpus.begin(), corpus.begin() + 100);
    for (int i = 0; i < 40; ++i) {
        HistoryItem talk = corpus[std::size_t(100 + i)];
        while (talk.text.size() < 12'000)
            talk.text += QStringLiteral(" harbour meeting voyage ") + corpus[std::size_t(i)].text;
        talk.text.truncate(12'000);
        longer.push_back(talk);
    }
    indexOnly({longer.begin(), longer.begin() + 100});
    const std::vector<LibrarySearchInput> all = inputsOf(longer);
    expectMatches(all, {all.begin(), all.begin() + 121}, 19);
    EXPECT_FALSE(fromIndex.matchesWhileIndexing(QStringLiteral("x"), all, indexFile)) << "too short a query";
    EXPECT_FALSE(fromIndex.matchesWhileIndexing(QStringLiteral("apple"), all, home + QStringLiteral("/none.sqlite")));
}

// With the ranking by meaning taking part, the index gives the passages and
// their texts: the matches are those of cutting the texts, and none is cut.
TEST_F(LibraryIndexRankingTest, TheRankingByMeaningReadsThePassagesFromTheIndex)
{
    for (HistoryItem& item : fixedCorpus([this](const QString& name, qint64 ago) { return item(name, ago); }))
        stored(item);
    const auto store = loadedStore(withIndex());
    store->waitForIndex();
    ASSERT_TRUE(store->indexIsCurrent());

    // Every query means {1, 0}; every second passage has a meaning of its own.
    auto embeddings = std::make_shared<ScriptedEmbeddingProvider>();
    std::mt19937 random(7);
    SearchVocabulary vocabulary;
    for (const HistoryItem& item : store->items()) {
        const IndexedDocument indexed = documentIndexing::index(
            {librarySource(item.id, librarySourceIdentifiers(item.id), item.sourceName), item.text}, {}, vocabulary);
        for (std::size_t c = 0; c < indexed.chunks.size(); c += 2)
            embeddings->vectors.insert(SemanticSearch::embedText(indexed.chunk(indexed.chunks[c])),
                ScriptedEmbeddingProvider::withSimilarity(double(random() % 1000) / 1000));
    }
    const QStringList meant = {"harbour budget", "apple", "informal meeting", "river bridge meeting", "Voyage 17"};
    for (const QString& query : meant)
        embeddings->vectors.insert(query, {1, 0});
    SemanticSearch textsWithMeaning{SemanticSearch::Options{std::nullopt, embeddings, {}}, *coordinator};
    SemanticSearch indexWithMeaning{SemanticSearch::Options{std::nullopt, embeddings, {}}, *coordinator};

    std::vector<LibrarySearchInput> outlines;
    for (const HistoryItem& item : store->items())
        outlines.push_back(LibrarySearchInput::of(item.outlined(), directory));
    int reordered = 0;
    for (const QString& query : meant) {
        SCOPED_TRACE(query.toStdString());
        const auto expected = textsWithMeaning.rankedMatches(query, inputsOf(store->items()));
        ASSERT_TRUE(expected && !expected->empty());
        EXPECT_EQ(indexWithMeaning.rankedMatches(query, outlines, indexFile), expected);
        reordered += fromTexts.rankedMatches(query, inputsOf(store->items())) != expected;
    }
    EXPECT_GT(reordered, 0) << "the meaning takes part in the ranking";
    EXPECT_EQ(indexWithMeaning.indexedSearches(), std::uint64_t(meant.size()));
    EXPECT_EQ(indexWithMeaning.documentsCut(), 0u) << "no text was cut";
}

// Saving, editing, removing and putting back each reach the index, which
// then ranks exactly as the texts of the listed items do.
TEST_F(LibraryIndexRankingTest, TheStoreKeepsThePostingsInStepWithEveryChange)
{
    std::vector<HistoryItem> corpus = fixedCorpus([this](const QString& name, qint64 ago) { return item(name, ago); });
    corpus.resize(40);
    for (HistoryItem& item : corpus)
        stored(item);
    const auto store = loadedStore(withIndex());
    store->waitForIndex();
    ASSERT_TRUE(store->indexIsCurrent());

    HistoryItem added = item(QStringLiteral("Harbour news"), 1);
    added.text = QStringLiteral("apple harbour informal budget ") + corpus[5].text;
    store->insertAtFront(added);
    ASSERT_TRUE(store->save(added));
    HistoryItem edited = store->items()[7];
    edited.text = QStringLiteral("a new text about the harbour and the yak");
    ASSERT_TRUE(store->update(edited));
    EXPECT_FALSE(store->indexIsCurrent()) << "not until the change reached the index";
    store->waitForIndex();
    ASSERT_TRUE(store->indexIsCurrent());
    expectTheSameRanking(store->items());

    ASSERT_TRUE(removeAndWait(*store, {store->items()[2].id, store->items()[9].id}, QStringLiteral("Deleted")));
    store->waitForIndex();
    ASSERT_TRUE(store->indexIsCurrent());
    EXPECT_EQ(LibraryIndex(indexFile).entryCount(), store->itemCount());
    expectTheSameRanking(store->items());

    undoAndWait(*store);
    store->waitForIndex();
    ASSERT_EQ(store->itemCount(), 41);
    ASSERT_TRUE(store->indexIsCurrent());
    expectTheSameRanking(store->items());
}

// The index deleted while the library runs: searches read the texts, an
// edit made meanwhile is lost from nothing, and the next start makes the
// index again with every item once.
TEST_F(LibraryIndexRankingTest, AnIndexDeletedWhileTheLibraryRunsIsMadeAgainLosingNothing)
{
    const auto store = storedCorpus(30);
    ASSERT_TRUE(store->indexIsCurrent());
    for (const char* suffix : {"", "-journal"})
        QFile::remove(indexFile + QLatin1String(suffix));

    HistoryItem edited = store->items()[4];
    edited.text = QStringLiteral("the zephyr crossed the harbour with a yak");
    ASSERT_TRUE(store->update(edited));
    store->waitForIndex();
    EXPECT_FALSE(QFileInfo::exists(indexFile)) << "a change does not make a partial index";
    const std::uint64_t indexed = fromIndex.indexedSearches();
    for (const QString& query : {QStringLiteral("zephyr yak"), QStringLiteral("harbour budget")}) {
        EXPECT_EQ(fromIndex.rankedMatches(query, inputsOf(store->items()), indexFile),
                  fromTexts.rankedMatches(query, inputsOf(store->items())));
    }
    EXPECT_EQ(fromIndex.indexedSearches(), indexed) << "the texts were searched";

    const auto restarted = loadedStore(withIndex());
    restarted->waitForIndex();
    EXPECT_EQ(restarted->items(), store->items());
    EXPECT_TRUE(restarted->indexIsCurrent());
    EXPECT_EQ(LibraryIndex(indexFile).entryCount(), restarted->itemCount());
    expectTheSameRanking(restarted->items());
}

// A change handed over after the index's writing was stopped is dropped: the
// store no longer says the index is current, and the next start takes the
// edited record from its file.
TEST_F(LibraryIndexRankingTest, AChangeDroppedAsTheIndexingStopsLeavesTheIndexNotCurrent)
{
    const auto store = storedCorpus(20);
    ASSERT_TRUE(store->indexIsCurrent());
    store->stopIndexing();
    HistoryItem edited = store->items()[3];
    edited.text = QStringLiteral("the zephyr crossed the harbour with a yak");
    ASSERT_TRUE(store->update(edited));
    store->waitForIndex();
    EXPECT_FALSE(store->indexIsCurrent()) << "the edit never reached the index";

    const auto restarted = loadedStore(withIndex());
    restarted->waitForIndex();
    EXPECT_TRUE(restarted->indexIsCurrent());
    EXPECT_EQ(restarted->items(), store->items());
    expectTheSameRanking(restarted->items());
}

// A change the index cannot take (another program holds its lock longer
// than the wait) leaves the record written and the index removed; the
// search reads the texts until the next start makes the index again.
TEST_F(LibraryIndexRankingTest, AFailedIndexWriteLeavesTheFilesRightAndTheIndexStale)
{
    const auto store = storedCorpus(20);
    ASSERT_TRUE(store->indexIsCurrent());

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(indexFile).constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    HistoryItem edited = store->items()[4];
    edited.text = QStringLiteral("the yak crossed the harbour");
    EXPECT_TRUE(store->update(edited)) << "the record is written whatever becomes of the index";
    store->waitForIndex();
    sqlite3_close(holder);

    EXPECT_FALSE(store->indexIsCurrent());
    EXPECT_FALSE(store->indexIsBeingFilled()) << "what waits for the index stops waiting";
    EXPECT_FALSE(QFileInfo::exists(indexFile)) << "an index that missed a change is not left to be trusted";
    auto plain = dependencies();
    plain.indexFile = QStringLiteral("-");
    EXPECT_EQ(loadedStore(plain)->items(), store->items()) << "the files hold what is listed";
    HistoryItem later = store->items()[6];
    later.text = QStringLiteral("written after the failure");
    EXPECT_TRUE(store->update(later));
    store->waitForIndex();
    EXPECT_FALSE(QFileInfo::exists(indexFile)) << "no later change makes a partial index";

    const auto restarted = loadedStore(withIndex());
    restarted->waitForIndex();
    EXPECT_EQ(restarted->items(), store->items());
    EXPECT_TRUE(restarted->indexIsCurrent());
    expectTheSameRanking(restarted->items());
}

// `count` items of common words, each ending with a reference number of its
// own ("invoice17"), so that the reference words share their first six
// letters; and one item that lists a hundred words of another such prefix
// ("quasar0" to "quasar99") and no common word.
std::vector<HistoryItem> referencedCorpus(int count, const std::function<HistoryItem(const QString&, qint64)>& make)
{
    std::mt19937 random(41);
    std::vector<HistoryItem> items;
    for (int i = 0; i < count; ++i) {
        HistoryItem item = make(QStringLiteral("Call %1").arg(i), 10 + i);
        item.id = QUuid::createUuidV5(QUuid(), QStringLiteral("referenced %1").arg(i));
        QStringList words;
        for (int w = 0, length = 40 + int(random() % 500); w < length; ++w)
            words.append(corpusWords[qsizetype(std::min(random() % corpusWords.size(), random() % corpusWords.size()))]);
        words.append(QStringLiteral("invoice%1").arg(i));
        item.text = words.join(QLatin1Char(' '));
        items.push_back(item);
    }
    HistoryItem listing = make(QStringLiteral("Listing"), 5);
    listing.id = QUuid::createUuidV5(QUuid(), QStringLiteral("referenced listing"));
    for (int q = 0; q < 100; ++q)
        listing.text += QStringLiteral("quasar%1 ").arg(q);
    items.push_back(listing);
    return items;
}

// A word with digits or a prefix of thousands of words beside common words,
// and common words alone, rank from the index as from the texts; the words
// the prefix stands for are not all read for it, so that the postings read
// stay the same as the library grows.
TEST_F(LibraryIndexRankingTest, AWordWithDigitsOrAPrefixBesideCommonWordsRanksAsTheTextsAndReadsFewPostings)
{
    // Query, whether it finds something, and whether its postings read stay bounded.
    struct Shape {
        QString query;
        bool finds;
        bool bounded;
    };
    const std::vector<Shape> shapes = {
        {"invoice7 and", true, true}, {"the invoice7", true, true}, {"invoice the", true, true},
        {"and of invoice", true, true}, {"the and of", false, true}, {"of the harbour", true, true},
        {"informal invoice7", true, true},
        // A prefix of a few words, whose postings are read at once.
        {"and informal", true, true},
        // Nothing the common word's passages hold gives the term: the walk
        // reads the prefix's postings after all, and finds nothing.
        {"the quasar", false, false}, {"quasar42 of", true, false}};
    std::map<QString, std::uint64_t> readAtFirstSize;
    for (const int count : {100, 400}) {
        SCOPED_TRACE(count);
        const std::vector<HistoryItem> corpus
            = referencedCorpus(count, [this](const QString& name, qint64 ago) { return item(name, ago); });
        indexOnly(corpus);
        const std::vector<LibrarySearchInput> inputs = inputsOf(corpus);
        // A connection of its own to this index, whose reads are counted from none.
        SemanticSearch fromThisIndex{SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator};
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(shape.query.toStdString());
            const auto expected = fromTexts.rankedMatches(shape.query, inputs);
            ASSERT_TRUE(expected);
            EXPECT_EQ(!expected->empty(), shape.finds);
            const std::uint64_t before = fromThisIndex.postingListsRead();
            EXPECT_EQ(fromThisIndex.rankedMatches(shape.query, inputs, indexFile), expected);
            const std::uint64_t read = fromThisIndex.postingListsRead() - before;
            if (!shape.bounded)
                continue;
            EXPECT_LE(read, std::uint64_t(8)) << "the query's own tokens and the few words of a prefix";
            if (readAtFirstSize.contains(shape.query))
                EXPECT_EQ(read, readAtFirstSize[shape.query]);
            readAtFirstSize[shape.query] = read;
        }
    }
}

} // namespace
} // namespace qm::test
