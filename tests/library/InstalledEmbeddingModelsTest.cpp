// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/InstalledEmbeddingModels.h"

#include "models/ModelTestSupport.h"
#include "models/RegionalModelCatalog.h"
#include "platform/EmbeddingProvider.h"
#include "platform/embedding/EmbeddingTestGraph.h"
#include "platform/embedding/TinyBert.h"
#include "support/models/Manifests.h"

#include <QDir>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace qm {
namespace {

using RMD = RegionalModelDistribution;

// A store with a released pack holding the tiny encoder, over a catalog that
// reads its own manifest.
struct EncoderStore {
    // Members are initialised in this order and the later ones use the earlier: the manifest path
    // and the downloader's root are made from folder, and the catalog from the downloader. Moving
    // one up would read a member not yet built.
    QString folder = test::freshFolder(u"encoder-store"_qs);
    QString manifestPath = folder + u"/regional-model-manifest.json"_qs;
    std::shared_ptr<RegionalModelDownloader> downloader = [this] {
        RegionalModelDownloader::Configuration configuration;
        configuration.rootURL = folder + u"/models"_qs;
        configuration.localReuseRoots = QStringList{};
        return std::make_shared<RegionalModelDownloader>(configuration);
    }();
    // The catalog gets the path by calling the lambda, and the manifest file is written only in
    // the constructor's body, after the catalog exists. The lambda holds this, so a store must
    // stay at the address where it was built.
    RegionalModelCatalog catalog{downloader, [this] { return std::optional<QString>(manifestPath); }};
    test::PackFixture fixture = test::makePack(u"encoder-pack"_qs, u"owner/encoder"_qs);
    SentenceEmbeddingModel model;

    EncoderStore()
    {
        fixture.contents = {{u"onnx/model.onnx"_qs, test::EmbeddingTestGraph::graph()},
                            {u"vocab.txt"_qs, test::EmbeddingTestGraph::vocabulary}};
        // The pins are made from the same bytes as the contents, so the manifest agrees with the
        // tree until a test changes a file. The pack's earlier list is cleared first, or the
        // manifest could ask for files the contents do not hold.
        fixture.pack.files.clear();
        for (const auto& [path, data] : fixture.contents)
            fixture.pack.files.push_back({path, test::sha256Hex(data), data.size(), std::nullopt, std::nullopt});
        // EXPECT and not ASSERT: GoogleTest's fatal assertions need a function that returns void,
        // which a constructor is not.
        EXPECT_TRUE(test::writeManifestFile(manifestPath, test::manifestOf({fixture.pack})));
        model.repository = fixture.pack.repository;
        model.revision = fixture.pack.revision;
        model.model = u"onnx/model.onnx"_qs;
        model.vocabulary = u"vocab.txt"_qs;
        model.languages = {u"en"_qs};
    }
    QString tree() const { return downloader->installDirectory(fixture.pack); }
};

TEST(InstalledEmbeddingModels, FindsAnInstalledPackWhoseFilesMatchTheirPins)
{
    EncoderStore store;
    // The provider is made before the pack is on disk and kept through the test, so the answer
    // that changes from no to yes below shows that an earlier no is not held for good.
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
    // Each entry spoils one file and leaves the other as pinned. The first keeps the vocabulary's
    // length and changes only its last byte but one, so a check of sizes alone would pass it; the
    // cut graph is four bytes long.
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
        // The whole tree is written first and spoiled after, since a later writeTree could put the
        // good file back. The damage stays on disk, so each case has a store of its own.
        store.fixture.writeTree(store.tree());
        c.spoil(store.tree());
        EXPECT_FALSE(InstalledEmbeddingModels::locate(store.catalog, store.model)) << c.what;
        const auto provider = InstalledEmbeddingModels::provider(store.catalog, {store.model});
        EXPECT_FALSE(provider->hasModel(u"en"_qs)) << c.what;
        EXPECT_FALSE(provider->vector(u"en"_qs, u"sun"_qs)) << c.what;
    }
}

// A store whose pack holds an encoder published as weights alone: the tiny
// BERT's safetensors file and description, with the word-piece vocabulary.
struct WeightsStore : EncoderStore {
    // The base constructor has already run and written a manifest for the ONNX pack. This body
    // replaces the contents, the pins and the model's file names, then writes the manifest again
    // at the same path, before a test asks the catalog.
    WeightsStore()
    {
        const test::TinyBert bert;
        fixture.contents = {{u"model.safetensors"_qs, bert.safetensors()},
                            {u"config.json"_qs, QJsonDocument(bert.configuration()).toJson()},
                            {u"vocab.txt"_qs, test::EmbeddingTestGraph::vocabulary}};
        fixture.pack.files.clear();
        for (const auto& [path, data] : fixture.contents)
            fixture.pack.files.push_back({path, test::sha256Hex(data), data.size(), std::nullopt, std::nullopt});
        EXPECT_TRUE(test::writeManifestFile(manifestPath, test::manifestOf({fixture.pack})));
        // With the graph's name empty, the weights and the configuration stand in for it. The
        // vocabulary, language, repository and revision stay as the base set them.
        model.model.clear();
        model.weights = u"model.safetensors"_qs;
        model.configuration = u"config.json"_qs;
    }
};

TEST(InstalledEmbeddingModels, BuildsTheGraphOfAPackPublishedAsWeightsBesideThem)
{
    WeightsStore store;
    EXPECT_EQ(store.model.requiredFiles(), (QSet<QString>{u"model.safetensors"_qs, u"config.json"_qs, u"vocab.txt"_qs}));
    EXPECT_FALSE(InstalledEmbeddingModels::locate(store.catalog, store.model));
    store.fixture.writeTree(store.tree());
    const auto files = InstalledEmbeddingModels::locate(store.catalog, store.model);
    ASSERT_TRUE(files);
    // An empty graph path says that there is no graph file to load; the two paths after it name
    // what the graph is built from.
    EXPECT_TRUE(files->model.isEmpty());
    EXPECT_EQ(files->weights, store.tree() + u"/model.safetensors"_qs);
    EXPECT_EQ(files->configuration, store.tree() + u"/config.json"_qs);
    const auto provider = InstalledEmbeddingModels::provider(store.catalog, {store.model});
    const auto vector = provider->vector(u"en"_qs, u"sun moon"_qs);
    ASSERT_TRUE(vector);
    EXPECT_EQ(vector->size(), std::size_t(test::TinyBert::width));
    // The graph is built in memory: the verified tree holds the pack's files
    // alone, so it stays verified.
    EXPECT_TRUE(QDir(store.tree()).entryList({u"*.onnx"_qs}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(InstalledEmbeddingModels::locate(store.catalog, store.model));
}

TEST(InstalledEmbeddingModels, LeavesAWeightsPackWhoseWeightsFailTheirPin)
{
    WeightsStore store;
    store.fixture.writeTree(store.tree());
    QByteArray weights = test::TinyBert().safetensors();
    // XOR with a mask that is not zero changes the byte whatever it held, for example 0x00 to
    // 0x55. The length stays the same and the safetensors header at the front is untouched, so it
    // takes the hash to tell.
    weights[weights.size() - 3] = char(weights[weights.size() - 3] ^ 0x55);
    test::writeFile(store.tree() + u"/model.safetensors"_qs, weights);
    EXPECT_FALSE(InstalledEmbeddingModels::locate(store.catalog, store.model));
    const auto provider = InstalledEmbeddingModels::provider(store.catalog, {store.model});
    EXPECT_FALSE(provider->hasModel(u"en"_qs));
    EXPECT_FALSE(provider->vector(u"en"_qs, u"sun"_qs));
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
         "maximumTokens": 2},
        {"repository": "a/b", "revision": "r", "vocabulary": "v.txt", "languages": ["ru"], "maximumTokens": 128}
    ]})").object());
    // Of the five entries only the first is kept. The second names no languages, the third no
    // vocabulary, the fourth allows 2 tokens, and the fifth has neither a graph nor weights. A
    // refused entry does not cost the good one its place.
    ASSERT_EQ(described.size(), 1u);
    EXPECT_EQ(described[0].languages, (QStringList{u"en"_qs, u"es"_qs}));
    EXPECT_EQ(described[0].maximumTokens, 128);
    EXPECT_EQ(described[0].thresholds, MeaningThresholds{});
    EXPECT_EQ(described[0].vocabularyKind, SentenceTokenizer::Kind::wordPiece);
    EXPECT_FALSE(described[0].buildsGraph());

    // The bundled description: the multilingual encoder first, built from its
    // weights, with its own thresholds; the English one after it.
    const auto& bundled = SentenceEmbeddingModel::bundled();
    ASSERT_EQ(bundled.size(), 2u);
    EXPECT_EQ(bundled[0].repository, u"sentence-transformers/paraphrase-multilingual-mpnet-base-v2"_qs);
    EXPECT_TRUE(bundled[0].buildsGraph());
    EXPECT_EQ(bundled[0].vocabularyKind, SentenceTokenizer::Kind::sentencePiece);
    for (const char* language : {"en", "ru", "es"})
        EXPECT_TRUE(bundled[0].languages.contains(QString::fromLatin1(language))) << language;
    // The first number is meaningAlone and the second meaningTied, as the parsing test below shows
    // with 0.4 and 0.6.
    EXPECT_EQ(bundled[0].thresholds, (MeaningThresholds{0.5, 0.65}));
    EXPECT_EQ(bundled[1].repository, u"Xenova/all-MiniLM-L6-v2"_qs);
    EXPECT_EQ(bundled[1].languages, QStringList{u"en"_qs});
}

TEST(InstalledEmbeddingModels, ReadsThresholdsTokenisersAndWeightsAndRefusesWrongOnes)
{
    // Puts extra before the closing brace of a complete entry, so it must begin with a comma. It
    // must also parse: broken JSON gives an empty object, hence an empty list, and a wrong case
    // would pass without its value being looked at.
    const auto entry = [](const char* extra) {
        return QJsonDocument::fromJson(QByteArray(R"({"models": [{"repository": "a/b", "revision": "r",
            "model": "m.onnx", "vocabulary": "v", "languages": ["ru"], "maximumTokens": 128)") + extra + "}]}")
            .object();
    };
    const auto weighted = SentenceEmbeddingModel::listFromJson(entry(R"(, "weights": "w.safetensors",
        "configuration": "c.json", "vocabularyKind": "sentencePiece", "meaningAlone": 0.4, "meaningTied": 0.6)"));
    ASSERT_EQ(weighted.size(), 1u);
    EXPECT_TRUE(weighted[0].buildsGraph());
    EXPECT_EQ(weighted[0].vocabularyKind, SentenceTokenizer::Kind::sentencePiece);
    EXPECT_EQ(weighted[0].thresholds, (MeaningThresholds{0.4, 0.6}));
    // The entry still names m.onnx, yet that file is not required: weights with a configuration
    // take the place of the graph.
    EXPECT_EQ(weighted[0].requiredFiles(), (QSet<QString>{u"w.safetensors"_qs, u"c.json"_qs, u"v"_qs}));
    // In turn: an unknown vocabulary kind, a threshold of 0, one above 1, one that is text, a tied
    // threshold below the one for meaning alone, and weights without their configuration.
    for (const char* wrong : {R"(, "vocabularyKind": "bytes")", R"(, "meaningAlone": 0)", R"(, "meaningAlone": 1.5)",
                              R"(, "meaningAlone": "high")", R"(, "meaningAlone": 0.7, "meaningTied": 0.6)",
                              R"(, "weights": "w.safetensors")"})
        EXPECT_TRUE(SentenceEmbeddingModel::listFromJson(entry(wrong)).empty()) << wrong;
}

TEST(InstalledEmbeddingModels, OffersTheSmallestModelThatServesTheReadersLanguage)
{
    SentenceEmbeddingModel multilingual;
    multilingual.repository = u"multi"_qs;
    multilingual.languages = {u"en"_qs, u"es"_qs, u"ru"_qs};
    SentenceEmbeddingModel english;
    english.repository = u"english"_qs;
    english.languages = {u"en"_qs};
    const std::vector<SentenceEmbeddingModel> models{multilingual, english};
    struct Case {
        const char* language;
        std::vector<SentenceEmbeddingModel> offered;
    };
    // Both models serve en and the multilingual one stands first in the list, so place does not
    // decide. No size is given here: the two differ in name and languages, one language against
    // three. For ja nothing is offered.
    const Case cases[] = {{"en", {english}}, {"ru", {multilingual}}, {"es", {multilingual}}, {"ja", {}}};
    for (const Case& c : cases)
        EXPECT_EQ(SentenceEmbeddingModel::offeredFor(models, QString::fromLatin1(c.language)), c.offered) << c.language;
}

} // namespace
} // namespace qm
