// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/embedding/EmbeddingTestGraph.h"
#include "platform/embedding/OnnxEmbeddingProvider.h"
#include "speech/support/TestGraph.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qm {
namespace {

using test::EmbeddingTestGraph;

// A folder holding the tiny encoder's files, and a model description that
// finds them only once `installed` is set.
struct InstalledFiles {
    QTemporaryDir folder;
    std::atomic<bool> installed{false};
    // Counts every call of the finder below, also those that find nothing, so a test can tell
    // whether the provider looked for the files again.
    std::atomic<int> looks{0};

    // The files are on disk from the start. `installed` decides only whether the finder reports
    // them, so a test can install a model by setting a flag.
    InstalledFiles(const QByteArray& graph = EmbeddingTestGraph::graph())
    {
        test::TestGraph::writeBytes(folder.filePath(u"model.onnx"_qs), graph);
        test::TestGraph::writeBytes(folder.filePath(u"vocab.txt"_qs), EmbeddingTestGraph::vocabulary);
    }

    // The finder holds `this`, so these files must outlive the provider that gets the model. The
    // tests declare them first, which destroys them last.
    OnnxEmbeddingProvider::Model model(QStringList languages, MeaningThresholds thresholds = {}, QString name = {})
    {
        return {name, std::move(languages), 256, thresholds, [this]() -> std::optional<OnnxEmbeddingProvider::EncoderFiles> {
                    ++looks;
                    if (!installed)
                        return std::nullopt;
                    return OnnxEmbeddingProvider::EncoderFiles{folder.filePath(u"model.onnx"_qs),
                                                               folder.filePath(u"vocab.txt"_qs)};
                }};
    }
};

TEST(OnnxEmbeddingProvider, ServesTheLanguagesItsModelNamesOnceTheModelIsInstalled)
{
    InstalledFiles files;
    OnnxEmbeddingProvider provider({files.model({u"en"_qs})});
    EXPECT_FALSE(provider.hasModel(u"en"_qs));
    EXPECT_FALSE(provider.vector(u"en"_qs, u"sun"_qs));
    const QStringList texts{u"sun"_qs, u"moon sun moon"_qs};
    // Two empty entries are expected: without a model the answer still has one entry for each
    // text, so callers can match them by index. The decltype only names the return type.
    EXPECT_EQ(provider.vectors(u"en"_qs, texts), decltype(provider.vectors({}, {}))(2));
    // Installed while the provider lives: the next question finds it.
    files.installed = true;
    EXPECT_TRUE(provider.hasModel(u"en"_qs));
    EXPECT_FALSE(provider.hasModel(u"ru"_qs));
    EXPECT_FALSE(provider.vector(u"ru"_qs, u"sun"_qs));
    const auto vector = provider.vector(u"en"_qs, u"sun"_qs);
    ASSERT_TRUE(vector);
    EXPECT_EQ(vector->size(), std::size_t(EmbeddingTestGraph::width));
    const auto batch = provider.vectors(u"en"_qs, texts);
    ASSERT_EQ(batch.size(), 2u);
    EXPECT_EQ(batch[0], vector);
    EXPECT_TRUE(batch[1]);
    // Found once, the files are not looked for again.
    const int looks = files.looks;
    provider.hasModel(u"en"_qs);
    provider.vector(u"en"_qs, u"moon"_qs);
    EXPECT_EQ(files.looks, looks);
}

TEST(OnnxEmbeddingProvider, LeavesAModelThatCannotBeLoadedAndItsLanguagesRankByWords)
{
    const QByteArray graph = EmbeddingTestGraph::graph();
    // A third of the graph is a file that exists but cannot be loaded, so the finder succeeds and
    // the trouble shows only on loading.
    InstalledFiles broken(graph.left(graph.size() / 3));
    InstalledFiles sound;
    broken.installed = sound.installed = true;
    OnnxEmbeddingProvider provider({broken.model({u"en"_qs, u"ru"_qs}), sound.model({u"es"_qs, u"en"_qs})});
    // hasModel answers from the files being found, before anything is loaded. The first vector for
    // Russian tries to load the model and fails, and from then on hasModel says no.
    EXPECT_TRUE(provider.hasModel(u"ru"_qs));
    EXPECT_FALSE(provider.vector(u"ru"_qs, u"sun"_qs));
    EXPECT_FALSE(provider.hasModel(u"ru"_qs));
    EXPECT_FALSE(provider.vector(u"ru"_qs, u"sun"_qs));
    // English passes to the next model that serves it.
    EXPECT_TRUE(provider.hasModel(u"en"_qs));
    EXPECT_TRUE(provider.vector(u"en"_qs, u"sun"_qs));
    EXPECT_TRUE(provider.vector(u"es"_qs, u"sun"_qs));
}

TEST(OnnxEmbeddingProvider, ServesALanguageByTheFirstInstalledModelThatNamesIt)
{
    InstalledFiles multilingual;
    InstalledFiles english;
    english.installed = true;
    // The order of this list is the order of preference. The multilingual model comes first but is
    // not installed yet, so English falls to the second one and Russian to none.
    OnnxEmbeddingProvider provider({multilingual.model({u"en"_qs, u"ru"_qs}, {0.3, 0.5}, u"multilingual"_qs),
                                    english.model({u"en"_qs}, {}, u"english"_qs)});
    EXPECT_TRUE(provider.hasModel(u"en"_qs));
    EXPECT_FALSE(provider.hasModel(u"ru"_qs));
    EXPECT_EQ(provider.meaningThresholds(u"en"_qs), MeaningThresholds{});
    // A language that no installed model serves gets the default thresholds, not those of the
    // model that merely names it.
    EXPECT_EQ(provider.meaningThresholds(u"ru"_qs), MeaningThresholds{});
    EXPECT_EQ(provider.vectorSpace(u"en"_qs), u"english"_qs);
    // The chunks of a question look for no model on disk.
    const int looks = multilingual.looks;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(provider.vector(u"en"_qs, u"sun"_qs));
    EXPECT_EQ(multilingual.looks, looks);
    multilingual.installed = true;
    // The next question (hasModel) finds the multilingual model for both.
    EXPECT_TRUE(provider.hasModel(u"en"_qs));
    EXPECT_TRUE(provider.hasModel(u"ru"_qs));
    EXPECT_EQ(provider.meaningThresholds(u"en"_qs), (MeaningThresholds{0.3, 0.5}));
    EXPECT_EQ(provider.meaningThresholds(u"ru"_qs), (MeaningThresholds{0.3, 0.5}));
    // English vectors now come from another model, under its name, which
    // Russian ones share.
    EXPECT_EQ(provider.vectorSpace(u"en"_qs), u"multilingual"_qs);
    EXPECT_EQ(provider.vectorSpace(u"ru"_qs), u"multilingual"_qs);
    // No model names Japanese, so its vector space is called by the language code itself.
    EXPECT_EQ(provider.vectorSpace(u"ja"_qs), u"ja"_qs);
}

TEST(OnnxEmbeddingProvider, EmbedsFromSeveralThreadsAtOnce)
{
    InstalledFiles files;
    files.installed = true;
    OnnxEmbeddingProvider provider({files.model({u"en"_qs})});
    // Embedding once before the threads start loads the model here, so the threads compete over
    // embedding and not over loading. It also gives the value they compare with.
    const auto expected = provider.vector(u"en"_qs, u"sun moon"_qs);
    ASSERT_TRUE(expected);
    std::atomic<int> same{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // The threads only count matches, and the test checks the total afterwards: 4 threads
            // of 25 rounds make 100, and one differing vector makes it less.
            for (int i = 0; i < 25; ++i)
                if (provider.vector(u"en"_qs, u"sun moon"_qs) == expected)
                    ++same;
        });
    // The threads use the provider, `expected` and `same` by reference, so they must all end
    // before the count is read and these go out of scope.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(same, 100);
}

TEST(OnnxEmbeddingProvider, RecognisesTheDominantLanguage)
{
    // Recognising a language needs no model, so the provider is given none.
    OnnxEmbeddingProvider provider({});
    EXPECT_EQ(provider.dominantLanguage(u"The weather was lovely and we walked along the river all afternoon."_qs),
              u"en"_qs);
    EXPECT_EQ(provider.dominantLanguage(u"Погода была чудесная, и мы весь день гуляли вдоль реки."_qs), u"ru"_qs);
    EXPECT_EQ(provider.dominantLanguage(u"El tiempo era estupendo y paseamos junto al río toda la tarde."_qs),
              u"es"_qs);
    // A single letter between spaces is too little to tell a language from, and the answer is
    // empty rather than a guess.
    EXPECT_FALSE(provider.dominantLanguage(u" a "_qs));
}

} // namespace
} // namespace qm
