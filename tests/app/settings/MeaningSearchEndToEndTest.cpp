// SPDX-License-Identifier: GPL-3.0-or-later
// Search by meaning end to end: until the user installs the sentence-embedding
// pack from the models pane nothing is downloaded and the library's search has
// no meaning ranking; the card's Install fetches the pack from the test's
// HTTPS server under a test manifest (the shipped pack, its files replaced by
// a tiny generated encoder), and the same search, not made again, then ranks
// by meaning, while the library's indexer embeds the stored transcripts at
// once.
#include "LiveSentenceEmbeddingSetup.h"
#include "SentenceEmbeddingCardModel.h"
#include "base/WorkPool.h"
#include "library/HistoryStore.h"
#include "library/LibraryEmbeddingIndexer.h"
#include "library/LibraryObjects.h"
#include "library/SemanticSearch.h"
#include "library/SentenceEmbeddingModel.h"
#include "models/ModelsModule.h"
#include "platform/embedding/EmbeddingTestGraph.h"
#include "resources/ResourcesModule.h"
#include "services/transcription/WhisperPreparationFixture.h"
#include "support/OnWorker.h"
#include "support/models/GeneratedPacks.h"

namespace qm {
namespace {

class MeaningSearchEndToEndTest : public test::WhisperPreparationFixture {
protected:
    // The pack the card offers under the English interface.
    const SentenceEmbeddingModel model = SentenceEmbeddingModel::offeredFor(SentenceEmbeddingModel::bundled(), u"en"_qs).at(0);
    // The shipped pack, its files replaced by the tiny encoder.
    const test::GeneratedPack pack{model.repository,
                                   model.revision,
                                   {{model.model, test::EmbeddingTestGraph::graph()},
                                    {model.vocabulary, test::EmbeddingTestGraph::vocabulary}}};

    void SetUp() override
    {
        WhisperPreparationFixture::SetUp();
        const QString path = home.filePath(u"embedding-manifest.json"_qs);
        ASSERT_EQ(test::writeShippedManifestWith(path, {pack}), 1);
        manifestURL = path;
        // The library's vectors go to the cache folder: the test's home.
        qputenv("XDG_CACHE_HOME", home.filePath(u"cache"_qs).toUtf8());
    }

    void TearDown() override
    {
        if (savedCacheHome.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", savedCacheHome);
        WhisperPreparationFixture::TearDown();
    }

    const QByteArray savedCacheHome = qgetenv("XDG_CACHE_HOME");

    static std::vector<AssistantRAGChunk> chunks()
    {
        AssistantRAGChunk chunk;
        chunk.id = u"chk_sun"_qs;
        chunk.text = u"sun moon"_qs;
        return {chunk};
    }
};

TEST_F(MeaningSearchEndToEndTest, InstallingFromTheCardGivesTheRunningSearchItsMeaningRanking)
{
    const ModelsModule models{*catalog, installer, center, client};
    const ResourcesModule resources{*compute, *coordinator, registry};
    LibraryObjects library(resources, models);
    SemanticSearch& search = library.search();
    ASSERT_NE(library.embeddingPacks(), nullptr);
    EXPECT_TRUE(test::onWorker([&] { return search.denseScores(u"sun"_qs, chunks()); }).empty());

    LiveSentenceEmbeddingSetup setup(*library.embeddingPacks());
    WorkPool work;
    SentenceEmbeddingCardModel card(work, &setup);
    card.refreshReadiness();
    ASSERT_TRUE(QM_PUMP_UNTIL(card.canInstall()));
    EXPECT_TRUE(server.requests().empty()) << "nothing is fetched before the user installs";
    EXPECT_TRUE(test::onWorker([&] { return search.denseScores(u"sun"_qs, chunks()); }).empty());

    test::serveFromHub(server, pack);
    card.install();
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.busy()));
    EXPECT_TRUE(card.installed()) << card.errorText().toStdString();
    EXPECT_EQ(card.statusText(), u"Installed · library search ranks by meaning"_qs);
    EXPECT_TRUE(center.items().isEmpty());

    const auto scores = test::onWorker([&] { return search.denseScores(u"sun"_qs, chunks()); });
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_GT(scores[0].score, 0.0);
}

TEST_F(MeaningSearchEndToEndTest, InstallingFromTheCardStartsEmbeddingTheLibraryAtOnce)
{
    const ModelsModule models{*catalog, installer, center, client};
    const ResourcesModule resources{*compute, *coordinator, registry};
    LibraryObjects library(resources, models);
    HistoryStore& store = library.history();
    ASSERT_TRUE(QM_PUMP_UNTIL(!store.isLoading()));
    HistoryItem item;
    item.createdAt = QDateTime::currentDateTimeUtc();
    item.sourceName = u"Evening sky"_qs;
    item.sourceType = HistorySource::url;
    item.text = u"sun moon sun"_qs;
    store.insertAtFront(item);
    ASSERT_TRUE(store.save(item));
    // No model yet: the indexer has looked, found none, and waits to look
    // again long after this test has ended.
    LibraryEmbeddingIndexer& indexer = library.embeddingIndexer();
    ASSERT_TRUE(indexer.waitUntilIdle(std::chrono::minutes(1)));
    EXPECT_EQ(indexer.passagesEmbedded(), 0u);

    LiveSentenceEmbeddingSetup setup(*library.embeddingPacks());
    WorkPool work;
    SentenceEmbeddingCardModel card(work, &setup);
    card.refreshReadiness();
    ASSERT_TRUE(QM_PUMP_UNTIL(card.canInstall()));
    test::serveFromHub(server, pack);
    card.install();
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.busy()));
    ASSERT_TRUE(card.installed()) << card.errorText().toStdString();
    // The install woke the indexer: it is busy until the item is embedded.
    ASSERT_TRUE(indexer.waitUntilIdle(std::chrono::minutes(1)));
    EXPECT_EQ(indexer.passagesEmbedded(), 1u);
    EXPECT_EQ(indexer.itemsFinished(), 1u);
}

} // namespace
} // namespace qm
