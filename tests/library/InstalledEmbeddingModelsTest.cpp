// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/InstalledEmbeddingModels.h"

#include "models/ModelTestSupport.h"
#include "models/RegionalModelCatalog.h"
#include "platform/EmbeddingProvider.h"
#include "platform/embedding/EmbeddingTestGraph.h"
#include "support/models/Manifests.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace qm {
namespace {

using RMD = RegionalModelDistribution;

// A store with a released pack holding the tiny encoder, over a catalog that
// reads its own manifest.
struct EncoderStore {
    QString folder = test::freshFolder(u"encoder-store"_qs);
    QString manifestPath = folder + u"/regional-model-manifest.json"_qs;
    std::shared_ptr<RegionalModelDownloader> downloader = [this] {
        RegionalModelDownloader::Configuration configuration;
        configuration.rootURL = folder + u"/models"_qs;
        configuration.localReuseRoots = QStringList{};
        return std::make_shared<RegionalModelDownloader>(configuration);
    }();
    RegionalModelCatalog catalog{downloader, [this] { return std::optional<QString>(manifestPath); }};
    test::PackFixture fixture = test::makePack(u"encoder-pack"_qs, u"owner/encoder"_qs);
    SentenceEmbeddingModel model;

    EncoderStore()
    {
        fixture.contents = {{u"onnx/model.onnx"_qs, test::EmbeddingTestGraph::graph()},
                            {u"vocab.txt"_qs, test::EmbeddingTestGraph::vocabulary}};
        fixture.pack.files.clear();
        for (const auto& [path, data] : fixture.contents)
            fixture.pack.files.push_back({path, test::sha256Hex(data), data.size(), std::nullopt, std::nullopt});
        EXPECT_TRUE(test::writeManifestFile(manifestPath, test::manifestOf({fixture.pack})));
        model = {fixture.pack.repository, fixture.pack.revision, u"onnx/model.onnx"_qs, u"vocab.txt"_qs, {u"en"_qs}, 256};
    }
    QString tree() const { return downloader->installDirectory(fixture.pack); }
};

TEST(InstalledEmbeddingModels, FindsAnInstalledPackWhoseFilesMatchTheirPins)
{
    EncoderStore store;
    const auto provider = InstalledEmbeddingModels::provider(store.catalog, {store.model});
    EXPECT_FALSE(InstalledEmbeddingModels::locate(store.catalog, store.model));
    EXPECT_FALSE(provider->hasModel(u"en"_qs)) << "not installed yet";

    store.fixture.writeTree(store.tree());
    const auto files = InstalledEmbeddingModels::locate(store.catalog, store.model);
    ASSERT_TRUE(files);
    EXPECT_EQ(files->model, store.tree() + u"/onnx/model.onnx"_qs);
    // Installed while the search lives: found on the next question.
    EXPECT_TRUE(provider->hasModel(u"en"_qs));
    EXPECT_FALSE(provider->hasModel(u"ru"_qs));
    EXPECT_TRUE(provider->vector(u"en"_qs, u"sun"_qs));
}

TEST(InstalledEmbeddingModels, LeavesAPackWithADamagedOrMissingFile)
{
    struct Case {
        const char* what;
        std::function<void(const QString& tree)> spoil;
    };
    const Case cases[] = {
        {"vocabulary of the same size with other bytes",
         [](const QString& tree) {
             QByteArray vocabulary = test::EmbeddingTestGraph::vocabulary;
             vocabulary[vocabulary.size() - 2] = 'X';
             test::writeFile(tree + u"/vocab.txt"_qs, vocabulary);
         }},
        {"graph cut short", [](const QString& tree) { test::writeFile(tree + u"/onnx/model.onnx"_qs, "onnx"); }},
        {"graph missing", [](const QString& tree) { QFile::remove(tree + u"/onnx/model.onnx"_qs); }},
    };
    for (const Case& c : cases) {
        EncoderStore store;
        store.fixture.writeTree(store.tree());
        c.spoil(store.tree());
        EXPECT_FALSE(InstalledEmbeddingModels::locate(store.catalog, store.model)) << c.what;
        const auto provider = InstalledEmbeddingModels::provider(store.catalog, {store.model});
        EXPECT_FALSE(provider->hasModel(u"en"_qs)) << c.what;
        EXPECT_FALSE(provider->vector(u"en"_qs, u"sun"_qs)) << c.what;
    }
}

TEST(InstalledEmbeddingModels, ReadsTheModelsAndTheirLanguagesFromTheDescription)
{
    const auto described = SentenceEmbeddingModel::listFromJson(QJsonDocument::fromJson(R"({"models": [
        {"repository": "a/b", "revision": "r", "model": "m.onnx", "vocabulary": "v.txt",
         "languages": ["en", "es"], "maximumTokens": 128},
        {"repository": "a/b", "revision": "r", "model": "m.onnx", "vocabulary": "v.txt", "languages": [],
         "maximumTokens": 128},
        {"repository": "a/b", "revision": "r", "model": "m.onnx", "languages": ["ru"], "maximumTokens": 128},
        {"repository": "a/b", "revision": "r", "model": "m.onnx", "vocabulary": "v.txt", "languages": ["ru"],
         "maximumTokens": 2}
    ]})").object());
    ASSERT_EQ(described.size(), 1u);
    EXPECT_EQ(described[0].languages, (QStringList{u"en"_qs, u"es"_qs}));
    EXPECT_EQ(described[0].maximumTokens, 128);
    // The bundled description names the English encoder, whose pack the manifest pins.
    ASSERT_FALSE(SentenceEmbeddingModel::bundled().empty());
    EXPECT_EQ(SentenceEmbeddingModel::bundled()[0].repository, u"Xenova/all-MiniLM-L6-v2"_qs);
    EXPECT_EQ(SentenceEmbeddingModel::bundled()[0].languages, QStringList{u"en"_qs});
}

} // namespace
} // namespace qm
