// SPDX-License-Identifier: GPL-3.0-or-later
// The library search with the library's vectors embedded ahead: before any
// passage is embedded it ranks by words and embeds nothing but the query;
// once the indexer is through, its matches are those of embedding every
// passage at search time, from the texts and from the library index alike;
// a query of any length is cut before it reaches the model.
#include "HistoryStoreFixture.h"
#include "ScriptedEmbeddingProvider.h"

#include "library/LibraryEmbeddingIndexer.h"
#include "library/SemanticSearch.h"

#include <QCryptographicHash>

#include <random>

namespace qm::test {
namespace {

using namespace std::chrono_literals;

// Sends queries down two roads, full texts and the SQLite index, and compares their matches and
// the embedding calls they cost. The fixture's search and the indexer share one vectors object and
// one scripted provider, so what the indexer embeds is there for the search and one counter sees
// both. A test stores its items first, may then embed the library, and searches last. For a model
// without a script, vectorOf takes the first four bytes of the text's SHA-256 less 127.5: equal
// texts get equal vectors, and no component is ever zero.
std::vector<double> vectorOf(const QString& text)
{
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    std::vector<double> vector;
    for (int i = 0; i < 4; ++i)
        vector.push_back(double(quint8(digest[i])) - 127.5);
    return vector;
}

// Members are built in the order they stand: search takes the coordinator, the provider and the
// vectors, so it has to come after them.
class LibrarySearchFromVectorsTest : public HistoryStoreFixture {
protected:
    QString indexFile = home + QStringLiteral("/cache/Quillmarsh/library-index.sqlite");
    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    std::shared_ptr<ScriptedEmbeddingProvider> embeddings = std::make_shared<ScriptedEmbeddingProvider>();
    std::shared_ptr<LibraryVectors> vectors = std::make_shared<LibraryVectors>(std::nullopt);
    SemanticSearch search{SemanticSearch::Options{std::nullopt, embeddings, {}, vectors}, *coordinator};
    std::unique_ptr<HistoryStore> store;

    // The home is the process's: every test starts from an empty library
    // and leaves one.
    void SetUp() override { emptyTheLibrary(); }
    void TearDown() override
    {
        // The store goes before its files do, so nothing is deleted under a store still in use.
        store.reset();
        emptyTheLibrary();
    }
    void emptyTheLibrary()
    {
        QDir(directory).removeRecursively();
        // SQLite keeps its write-ahead log and shared memory in files beside the database; all
        // three names go, so that no old log is left next to a new index.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(indexFile + suffix);
    }

    // Writes the items first and loads the store afterwards, then waits for the index, since the
    // second road reads that file. Call it once, before anything that uses the store.
    void storeItems(const std::vector<std::pair<QString, QString>>& titledTexts)
    {
        // Grows by one an item, so no two are made with the same value.
        qint64 ago = 10;
        for (const auto& [title, text] : titledTexts) {
            HistoryItem made = item(title, ago++);
            made.text = text;
            stored(made);
        }
        auto given = dependencies();
        given.indexFile = indexFile;
        store = loadedStore(given);
        store->waitForIndex();
        ASSERT_TRUE(store->indexIsCurrent());
    }

    std::vector<LibrarySearchInput> inputs() const
    {
        std::vector<LibrarySearchInput> result;
        for (const HistoryItem& listed : store->items())
            result.push_back(LibrarySearchInput::of(listed));
        return result;
    }
    // The items in outline, with the directory they are stored in. The indexer and the index road
    // take these, while inputs() passes the items as the store lists them.
    std::vector<LibrarySearchInput> outlines() const
    {
        std::vector<LibrarySearchInput> result;
        for (const HistoryItem& listed : store->items())
            result.push_back(LibrarySearchInput::of(listed.outlined(), directory));
        return result;
    }

    // Returns only when the indexer has run idle, so the passages' vectors are there for the next
    // search. Its calls count in the same provider as the searches' own, which matters to a test
    // that checks totals.
    void embedTheLibrary()
    {
        LibraryEmbeddingIndexer::Options options;
        options.vectors = vectors;
        options.embeddings = embeddings;
        options.languages = {QStringLiteral("en")};
        LibraryEmbeddingIndexer indexer(options, *coordinator);
        indexer.setItems(outlines());
        ASSERT_TRUE(indexer.waitUntilIdle(60s));
    }

    // Both roads of the library search: the items' texts and the library index.
    std::vector<std::optional<std::vector<RankedMatch>>> bothRoads(SemanticSearch& engine, const QString& query)
    {
        return {engine.rankedMatches(query, inputs()), engine.rankedMatches(query, outlines(), indexFile)};
    }
};

TEST_F(LibrarySearchFromVectorsTest, BeforeThePassagesAreEmbeddedTheSearchRanksByWordsAndEmbedsOnlyTheQuery)
{
    storeItems({{QStringLiteral("Harbour"), QStringLiteral("The boats came into the harbour at dawn.")},
                {QStringLiteral("Cat notes"), QStringLiteral("My feline friend sleeps all day on the sofa.")},
                {QStringLiteral("Budget"), QStringLiteral("Numbers for the quarter and the harbour fees.")}});
    // A passage is embedded as title, full stop and text, so the scripted key must match that form
    // exactly. The text shares no word with the query: only its 0.9 similarity can bring it up,
    // against 0.1 for the other passages.
    const QString catPassage = QStringLiteral("Cat notes. My feline friend sleeps all day on the sofa.");
    embeddings->vectors = {{QStringLiteral("resting kitten harbour"), {1, 0}},
                           {catPassage, ScriptedEmbeddingProvider::withSimilarity(0.9)}};
    embeddings->compute = [](const QString&) { return ScriptedEmbeddingProvider::withSimilarity(0.1); };
    const QString query = QStringLiteral("resting kitten harbour");
    // The titles of the items found, in alphabetical order.
    const auto titles = [this](const std::vector<RankedMatch>& found) {
        QStringList names;
        for (const RankedMatch& match : found)
            for (const HistoryItem& listed : store->items())
                if (listed.id == match.itemID)
                    names.append(listed.sourceName);
        // Sorted because only the set of items found is checked here, not their rank.
        names.sort();
        return names;
    };

    for (const auto& found : bothRoads(search, query)) {
        ASSERT_TRUE(found);
        EXPECT_EQ(titles(*found), (QStringList{"Budget", "Harbour"})) << "the items that share a word";
    }
    EXPECT_EQ(embeddings->totalCalls(), 2) << "the query, once on each road";

    embedTheLibrary();
    EXPECT_EQ(embeddings->calls(catPassage), 1);
    for (const auto& found : bothRoads(search, query)) {
        ASSERT_TRUE(found);
        EXPECT_EQ(titles(*found), (QStringList{"Budget", "Cat notes", "Harbour"})) << "one found by meaning alone";
    }
    EXPECT_EQ(embeddings->calls(catPassage), 1) << "the searches embedded no passage";
}

TEST_F(LibrarySearchFromVectorsTest, OnceEmbeddedTheMatchesAreThoseOfEmbeddingAtSearchTime)
{
    const QStringList words = {"harbour", "budget", "meeting", "river", "lantern", "granite", "orbit", "meadow",
                               "pepper", "voyage", "quarterly", "sunrise", "the", "and", "of", "bridge"};
    // A fixed seed, and remainders instead of a library distribution, give the same texts on every
    // platform.
    std::mt19937 random(11);
    std::vector<std::pair<QString, QString>> items;
    for (int i = 0; i < 40; ++i) {
        QString text;
        // Lengths run from 0 to 899 words, so an empty text is possible as well as one of many
        // passages. Each eleventh word ends a sentence: w = 10, 21, 32.
        for (int w = 0, length = int(random() % 900); w < length; ++w)
            text += words[qsizetype(random() % words.size())] + (w % 11 == 10 ? QStringLiteral(". ") : QStringLiteral(" "));
        items.emplace_back(QStringLiteral("Item %1 %2").arg(i).arg(words[i % words.size()]), text.trimmed());
    }
    storeItems(items);
    embeddings->compute = [](const QString& text) { return vectorOf(text); };
    // Given no vectors, this engine has to embed the passages itself, which makes it the reference
    // for the results.
    SemanticSearch atSearchTime{SemanticSearch::Options{std::nullopt, embeddings, {}}, *coordinator};
    embedTheLibrary();
    const int afterIndexing = embeddings->totalCalls();

    int meaningChanged = 0;
    for (const QString& query : {QStringLiteral("harbour budget"), QStringLiteral("river"), QStringLiteral("orbit meadow"),
                                 QStringLiteral("unrelated words"), QStringLiteral("sunrise over the bridge")}) {
        SCOPED_TRACE(query.toStdString());
        const auto expected = atSearchTime.rankedMatches(query, inputs());
        ASSERT_TRUE(expected);
        // Counted after the reference search, whose passage calls go to the same provider and
        // would otherwise be added to the two expected.
        const int before = embeddings->totalCalls();
        for (const auto& found : bothRoads(search, query))
            EXPECT_EQ(found, expected);
        EXPECT_EQ(embeddings->totalCalls() - before, 2) << "only the query was embedded";
        // Without a provider this engine ranks by words alone. At least one query must come out
        // differently from the reference, or the equal results above would hold even if the
        // vectors were ignored.
        SemanticSearch byWords{SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator};
        meaningChanged += byWords.rankedMatches(query, inputs()) != expected;
    }
    EXPECT_GT(meaningChanged, 0) << "the meaning takes part in the ranking";
    EXPECT_GT(afterIndexing, 40);
}

TEST_F(LibrarySearchFromVectorsTest, AQueryOfAHundredThousandCharactersIsCutBeforeTheModel)
{
    storeItems({{QStringLiteral("Harbour"), QStringLiteral("The boats came into the harbour at dawn.")}});
    qsizetype longest = 0;
    // The library is not embedded in this test, so the lengths seen are those of the texts the
    // searches themselves send.
    embeddings->onVector = [&](const QString& text) { longest = std::max(longest, text.size()); };
    embeddings->compute = [](const QString& text) { return vectorOf(text); };
    QString query;
    // Each round adds 11 UTF-16 units, two of them for the emoji, so the loop stops at 9091 rounds
    // and 100001 units. A cut at a fixed count can fall between the two halves of an emoji.
    while (query.size() < 100000)
        query += QStringLiteral("harbour 😀 ");
    for (const auto& found : bothRoads(search, query)) {
        ASSERT_TRUE(found);
        EXPECT_EQ(found->size(), 1u);
    }
    // Shows that the model was reached at all; with no call, longest would stay 0 and the upper
    // limit would hold for nothing.
    EXPECT_GT(longest, 0);
    EXPECT_LE(longest, SemanticSearch::maximumEmbeddedQuery);
}

} // namespace
} // namespace qm::test
