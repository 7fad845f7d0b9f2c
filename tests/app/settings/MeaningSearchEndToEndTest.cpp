// SPDX-License-Identifier: GPL-3.0-or-later
// Search by meaning end to end: until the user installs the sentence-embedding
// pack from the models pane nothing is downloaded and the library's search has
// no meaning ranking; the card's Install fetches the pack from the test's
// HTTPS server under a test manifest (the shipped pack, its files replaced by
// a tiny generated encoder), and the same search, not made again, then ranks
// by meaning.
#include "LiveSentenceEmbeddingSetup.h"
#include "SentenceEmbeddingCardModel.h"
#include "library/LibraryObjects.h"
#include "library/SemanticSearch.h"
#include "library/SentenceEmbeddingModel.h"
#include "models/ModelsModule.h"
#include "platform/embedding/EmbeddingTestGraph.h"
#include "resources/ResourcesModule.h"
#include "services/transcription/WhisperPreparationFixture.h"
#include "support/OnWorker.h"
#include "support/TestPaths.h"

#include <QJsonArray>
#include <QJsonObject>

namespace qm {
namespace {

class MeaningSearchEndToEndTest : public test::WhisperPreparationFixture {
protected:
    const SentenceEmbeddingModel model = SentenceEmbeddingModel::bundled().at(0);
    const std::map<QString, QByteArray> files{{model.model, test::EmbeddingTestGraph::graph()},
                                              {model.vocabulary, test::EmbeddingTestGraph::vocabulary}};

    void SetUp() override
    {
        WhisperPreparationFixture::SetUp();
        publishPack();
    }

    // The shipped manifest's sentence-embedding pack, its files replaced by
    // the generated ones.
    void publishPack()
    {
        QFile shipped(test::sourceDirectory() + u"/resources/regional-model-manifest.json"_qs);
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        QJsonObject manifest = QJsonDocument::fromJson(shipped.readAll()).object();
        QJsonArray packs;
        for (const QJsonValue value : manifest.value(u"packs"_qs).toArray()) {
            QJsonObject pack = value.toObject();
            if (pack.value(u"repository"_qs).toString() != model.repository)
                continue;
            ASSERT_EQ(pack.value(u"revision"_qs).toString(), model.revision);
            QJsonArray pinned;
            for (const auto& [path, bytes] : files)
                pinned.append(QJsonObject{{u"relativePath"_qs, path},
                                          {u"byteCount"_qs, double(bytes.size())},
                                          {u"sha256"_qs, SHA256Digest::hexString(SHA256Digest::of(bytes))}});
            pack.insert(u"files"_qs, pinned);
            packs.append(pack);
        }
        ASSERT_EQ(packs.size(), 1);
        manifest.insert(u"packs"_qs, packs);
        const QString path = home.filePath(u"embedding-manifest.json"_qs);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(manifest).toJson());
        manifestURL = path;
    }

    void serveFiles()
    {
        for (const auto& [path, bytes] : files) {
            const std::string hub =
                "/" + model.repository.toStdString() + "/resolve/" + model.revision.toStdString() + "/" + path.toStdString();
            server.expect("GET", hub, server.serveFile({.data = bytes.toStdString()}));
        }
    }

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
    const ModelsModule models{*catalog, *installer, center, client};
    const ResourcesModule resources{*compute, *coordinator, *registry};
    LibraryObjects library(resources, models);
    SemanticSearch& search = library.search();
    ASSERT_NE(library.embeddingPacks(), nullptr);
    EXPECT_TRUE(test::onWorker([&] { return search.denseScores(u"sun"_qs, chunks()); }).empty());

    LiveSentenceEmbeddingSetup setup(*library.embeddingPacks());
    SentenceEmbeddingCardModel card(&setup);
    card.refreshReadiness();
    ASSERT_TRUE(QM_PUMP_UNTIL(card.canInstall()));
    EXPECT_TRUE(server.requests().empty()) << "nothing is fetched before the user installs";
    EXPECT_TRUE(test::onWorker([&] { return search.denseScores(u"sun"_qs, chunks()); }).empty());

    serveFiles();
    card.install();
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.busy()));
    EXPECT_TRUE(card.installed()) << card.errorText().toStdString();
    EXPECT_EQ(card.statusText(), u"Installed · library search ranks by meaning"_qs);
    EXPECT_TRUE(center.items().isEmpty());

    const auto scores = test::onWorker([&] { return search.denseScores(u"sun"_qs, chunks()); });
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_GT(scores[0].score, 0.0);
}

} // namespace
} // namespace qm
