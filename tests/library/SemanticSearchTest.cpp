// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/SemanticSearch.h"

#include "ScriptedEmbeddingProvider.h"
#include "base/CancellationError.h"
#include "library/EmbeddingCacheFile.h"

#include "base/AtomicFile.h"
#include "base/PrivateFolder.h"
#include "support/EventLoop.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::ScriptedEmbeddingProvider;

// Runs SemanticSearch against scripted vectors, so that each expected score can be worked out by
// hand and each request for an embedding counted. The fixture shares one provider, one coordinator
// and one set of device conditions with the engines it makes; a test scripts the vectors, runs
// denseScores on chunks built here, then looks at the scores, the call counts, the cache and the
// coordinator's queue. The later tests put cache files on disk first and read them back through a
// second engine or EmbeddingCacheFile.
AssistantRAGChunk chunkOf(const QString& id, const QString& title, const QString& text)
{
    AssistantRAGSource source;
    source.id = "src_" + id;
    source.displayName = title;
    return {id, source, text, {}, std::nullopt};
}

class SemanticSearchTest : public ::testing::Test {
protected:
    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    std::shared_ptr<ScriptedEmbeddingProvider> embeddings = std::make_shared<ScriptedEmbeddingProvider>();
    DeviceConditions conditions;
    QTemporaryDir folder;

    // The conditions are read through a callback on the fixture, so a test can set them before or
    // after it makes the engine, and the engine must not outlive the fixture. Without a cache file
    // the vectors stay in memory.
    std::unique_ptr<SemanticSearch> engine(std::optional<QString> cacheFile = std::nullopt)
    {
        return std::make_unique<SemanticSearch>(
            SemanticSearch::Options{cacheFile, embeddings, [this] { return conditions; }}, *coordinator);
    }
};

// The provider has a model for English alone, yet "de" and "ru" are expected: the list is not
// narrowed to languages with a model. In the first case the recognised "de" and the Cyrillic "ru"
// fill both places, so the Latin letters no longer add "en". Text without letters falls back to
// "en".
TEST_F(SemanticSearchTest, QueryLanguagesTakeTheRecognisedOneThenScriptsAtMostTwo)
{
    const struct {
        std::optional<QString> dominant;
        QString text;
        QStringList expected;
    } cases[] = {
        {"de", QStringLiteral("Привет world"), {"de", "ru"}},
        {std::nullopt, QStringLiteral("Привет world"), {"ru", "en"}},
        {"ru", QStringLiteral("Привет"), {"ru"}},
        {std::nullopt, QStringLiteral("12 345"), {"en"}},
    };
    for (const auto& c : cases) {
        embeddings->dominant = c.dominant;
        EXPECT_EQ(engine()->queryLanguages(c.text), c.expected) << c.text.toStdString();
    }
}

TEST_F(SemanticSearchTest, EmbedTextPutsTheTrimmedTitleFirst)
{
    EXPECT_EQ(SemanticSearch::embedText(chunkOf("c", "  Talk \n", "body")), "Talk. body");
    // A title of white space alone adds no ". " either, which is why chunks with an empty title
    // are scripted below under their bare text.
    EXPECT_EQ(SemanticSearch::embedText(chunkOf("c", " \n ", "body")), "body");
}

TEST_F(SemanticSearchTest, DenseScoresTakeTheBestLanguageAndServeRepeatsFromTheCache)
{
    embeddings->languages = {"en", "ru"};
    // The query is {1, 0}, so a chunk's score is simply the first component of its vector. The
    // script gives both languages the same vector, so the best of the two is that value.
    embeddings->vectors = {{"query мир", {1, 0}},
                           {"T. same", ScriptedEmbeddingProvider::withSimilarity(0.5)},
                           {"T. other", ScriptedEmbeddingProvider::withSimilarity(0.9)}};
    auto search = engine();
    const auto scores = search->denseScores(
        "query мир", {chunkOf("a", "T", "same"), chunkOf("b", "T", "none"), chunkOf("c", "T", "same"),
                      chunkOf("d", "T", "other")});
    // "T. none" has no vector and drops out instead of scoring zero. The others keep the order
    // they were given in, not that of their scores: 0.5, 0.5, 0.9.
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(scores[0].chunk.id, "a");
    EXPECT_NEAR(scores[0].score, 0.5, 1e-12);
    EXPECT_EQ(scores[1].chunk.id, "c");
    EXPECT_NEAR(scores[2].score, 0.9, 1e-12);
    // Once per language for the first chunk; the repeat comes from the cache.
    EXPECT_EQ(embeddings->calls("T. same"), 2);
    // Two texts with a vector, in two languages each. Neither the query nor the text without a
    // vector takes an entry.
    EXPECT_EQ(search->cacheSize(), 4);
}

TEST_F(SemanticSearchTest, VectorsOfAnotherModelForTheSameLanguageAreNotServedFromTheCache)
{
    embeddings->vectors = {{"query", {1, 0}}, {"T. text", ScriptedEmbeddingProvider::withSimilarity(0.5)}};
    embeddings->vectorSpaces = {{"en", "english"}};
    auto search = engine();
    ASSERT_NEAR(search->denseScores("query", {chunkOf("a", "T", "text")}).at(0).score, 0.5, 1e-12);
    // The same search again, so that the single call counted next proves the cache was used before
    // the vector space changes.
    ASSERT_NEAR(search->denseScores("query", {chunkOf("a", "T", "text")}).at(0).score, 0.5, 1e-12);
    EXPECT_EQ(embeddings->calls("T. text"), 1);
    // Another pack now serves English, with vectors of its own.
    embeddings->vectorSpaces = {{"en", "multilingual"}};
    // The new vector differs from the cached one, so a stale hit would show as 0.5 in the score as
    // well as in the call count.
    embeddings->vectors.insert("T. text", ScriptedEmbeddingProvider::withSimilarity(0.8));
    EXPECT_NEAR(search->denseScores("query", {chunkOf("a", "T", "text")}).at(0).score, 0.8, 1e-12);
    EXPECT_EQ(embeddings->calls("T. text"), 2);
}

TEST_F(SemanticSearchTest, LowPowerModeStopsBeforeTheFirstBatch)
{
    embeddings->vectors = {{"query", {1, 0}}, {"x", {1, 0}}};
    conditions.lowPowerMode = true;
    EXPECT_TRUE(engine()->denseScores("query", {chunkOf("a", "", "x")}).empty());
    // The query is embedded before the device conditions stop the work, so it counts one call
    // while the chunk counts none. The search then gives an empty result and does not throw.
    EXPECT_EQ(embeddings->calls("query"), 1);
    EXPECT_EQ(embeddings->calls("x"), 0);
}

TEST_F(SemanticSearchTest, ACancellationWhileThePermitIsHeldReleasesItFirst)
{
    std::stop_source stop;
    embeddings->vectors = {{"query", {1, 0}}, {"x", {1, 0}}, {"y", {0, 1}}};
    // The stop is asked for from inside the embedding of "x", the one moment at which the permit
    // is certain to be in use. "x" still gets its vector and is stored; "y" is never reached.
    embeddings->onVector = [&](const QString& text) {
        if (text == "x") {
            EXPECT_TRUE(coordinator->queueStatus().active.has_value());
            stop.request_stop();
        }
    };
    auto search = engine();
    EXPECT_THROW(search->denseScores("query", {chunkOf("a", "", "x"), chunkOf("b", "", "y")}, stop.get_token()),
                 CancellationError);
    // Nothing waits or pumps events before this check, so the permit has to be back by the time
    // the exception reaches the caller.
    EXPECT_FALSE(coordinator->queueStatus().active.has_value());
    EXPECT_EQ(embeddings->calls("y"), 0);
    EXPECT_EQ(search->cacheSize(), 1) << "vectors already stored stay";
}

TEST_F(SemanticSearchTest, ACancellationWhileWaitingForThePermitHoldsNone)
{
    // Taking the permit first forces the search to queue. It runs on a thread of its own because
    // it blocks there, while this thread pumps events until the queue shows it; a stop sent
    // earlier could land before the wait and test something else.
    const auto held = coordinator->acquire(LocalComputeCoordinator::Workload::interactiveSpeech);
    std::stop_source stop;
    auto search = engine();
    std::thread worker([&] {
        EXPECT_THROW(search->denseScores("query", {chunkOf("a", "", "x")}, stop.get_token()), CancellationError);
    });
    EXPECT_TRUE(QM_PUMP_UNTIL(!coordinator->queueStatus().waiting.empty()));
    stop.request_stop();
    worker.join();
    EXPECT_TRUE(coordinator->queueStatus().waiting.empty());
    // The release is waited for, as the next line would otherwise race with it.
    held->release().wait();
    EXPECT_FALSE(coordinator->queueStatus().active.has_value());
}

TEST_F(SemanticSearchTest, AVersionTwoVectorMovesToItsVersionThreeKeyWhenUsed)
{
    const QString v3File = SemanticSearch::defaultCacheFile();
    const QString v2File = SemanticSearch::earlierCacheFile();
    ASSERT_TRUE(createPrivateFolder(QFileInfo(v2File).absolutePath()));
    const QString legacy = EmbeddingCache::key(2, "en", "Talk. words");
    const QString unused = EmbeddingCache::key(2, "en", "never again");
    // The file lists the entry to be used first and the other second, so that a change of order
    // can be seen below. {0.6, 0.8} has length 1 and gives 0.6 against the query.
    writeFileAtomically(v2File, EmbeddingCacheFile{2, {{legacy, {0.6, 0.8}}, {unused, {1.0}}}, {legacy, unused}}.encode());
    // Only the query is scripted: the chunk's score can come from nowhere but the earlier file.
    embeddings->vectors = {{"query", {1, 0}}};

    auto search = engine(v3File);
    const auto scores = search->denseScores("query", {chunkOf("a", "Talk", "words")});
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_NEAR(scores[0].score, 0.6, 1e-12);
    EXPECT_EQ(embeddings->calls("Talk. words"), 0);
    const QString current = EmbeddingCache::key(3, "en", "Talk. words");
    // The used entry gets its new key and moves to the end, behind the one nobody asked for, which
    // keeps its version 2 key.
    EXPECT_EQ(search->cacheOrder(), (QStringList{unused, current}));
    search->saveCacheIfDirty();
    const auto written = EmbeddingCacheFile::read(v3File);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->version, 3);
    EXPECT_TRUE(written->vectors.contains(current));
    EXPECT_FALSE(written->vectors.contains(legacy));
    EXPECT_EQ(EmbeddingCacheFile::read(v2File)->version, 2) << "the earlier file is never written";
}

TEST_F(SemanticSearchTest, OnlyTheDefaultCacheFallsBackToTheEarlierFile)
{
    const QString v2File = SemanticSearch::earlierCacheFile();
    ASSERT_TRUE(createPrivateFolder(QFileInfo(v2File).absolutePath()));
    writeFileAtomically(v2File, EmbeddingCacheFile{2, {{"k", {1.0}}}, {"k"}}.encode());
    auto elsewhere = engine(folder.filePath("cache.plist"));
    elsewhere->loadCacheIfNeeded();
    EXPECT_EQ(elsewhere->cacheSize(), 0);
    auto standard = engine(SemanticSearch::defaultCacheFile());
    standard->loadCacheIfNeeded();
    EXPECT_EQ(standard->cacheSize(), 1);
    // Entries taken from the earlier file count as unsaved, so the next save writes them to the
    // default file.
    EXPECT_TRUE(standard->cacheIsDirty());
}

TEST_F(SemanticSearchTest, ADamagedCacheFileLeavesTheSearchByMeaningWorkingAndIsReplaced)
{
    // A valid file is encoded first so that its first half is a true prefix: it begins correctly
    // and then breaks off.
    const QByteArray sound = EmbeddingCacheFile{3, {{"k", {1.0, 0.0}}}, {"k"}}.encode();
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"not a property list", "bplist00 this is no cache"},
        {"cut in half", sound.left(sound.size() / 2)},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        const QString cacheFile = folder.filePath("damaged.plist");
        writeFileAtomically(cacheFile, c.bytes);
        embeddings->vectors = {{"orbital mechanics", {1, 0}}, {"Notes. far from home", {1, 0}}};
        auto search = engine(cacheFile);
        const auto scored = search->denseScores("orbital mechanics", {chunkOf("a", "Notes", "far from home")});
        ASSERT_EQ(scored.size(), 1u) << c.what;
        EXPECT_NEAR(scored[0].score, 1.0, 1e-9) << c.what;
        search->saveCacheIfDirty();
        // A new engine has nothing in memory, so its one entry must come from the file just saved.
        // The next case overwrites that file with its own damaged bytes.
        auto reread = engine(cacheFile);
        reread->loadCacheIfNeeded();
        EXPECT_EQ(reread->cacheSize(), 1) << c.what << ": the damaged file is replaced by a sound one";
    }
}

} // namespace
} // namespace qm
