// SPDX-License-Identifier: GPL-3.0-or-later
// The library is embedded ahead of the searches on the indexer's own thread:
// a restart resumes where the work stopped, the permit goes to higher work
// between batches, an edit embeds only what changed, a removal drops its
// vectors, a power-saving machine is left alone, and the main thread is not
// held while a large library is embedded.
#include "library/LibraryEmbeddingIndexer.h"

#include "ScriptedEmbeddingProvider.h"
#include "library/DocumentChunker.h"
#include "library/DocumentIndexer.h"
#include "library/SemanticSearch.h"
#include "support/EventLoop.h"
#include "support/Gate.h"
#include "support/MainThreadStalls.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace qm {
namespace {

using namespace std::chrono_literals;
using test::Gate;
using test::ScriptedEmbeddingProvider;

// Waits that should succeed return as soon as their condition holds, so a passing run does not
// take this long; only a hang reaches the limit.
constexpr auto idleLimit = 60s;

// A fixed unit vector of four numbers drawn from the text's digest.
std::vector<double> vectorOf(const QString& text)
{
    // The vector depends on the text alone, so a passage answers alike in a first run and after a
    // restart. Each of the first four bytes is read unsigned and raised by one, giving 1 to 256,
    // so the vector cannot be all zeros.
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    std::vector<double> vector;
    for (int i = 0; i < 4; ++i)
        vector.push_back(double(quint8(digest[i])) + 1.0);
    return vector;
}

// The text is cut with the indexer's passage length and overlap, as embedTexts does, so both see
// the same number of passages.
std::size_t passageCount(const QString& text)
{
    return chunking::locatedChunks(text, documentIndexing::passageCharacters, documentIndexing::passageOverlap).size();
}

// The longest transcript of numbered sentences that is cut into `passages` passages.
QString transcript(const QString& topic, std::size_t passages)
{
    QString text;
    for (int sentence = 0;; ++sentence) {
        const QString longer = text + QStringLiteral("Sentence %1 of the %2 recording goes on about its subject. ")
                                          .arg(sentence)
                                          .arg(topic);
        // With three passages asked for, the sentence that would open a fourth is discarded and
        // the text before it returned. The numbered sentences and the topic keep passages
        // distinct, which matters because calls are counted by text.
        if (passageCount(longer.trimmed()) > passages)
            return text.trimmed();
        text = longer;
    }
}

// The id is derived from the name, so an item keeps it when its text is edited or it is handed to
// a second indexer.
LibrarySearchInput itemOf(const QString& name, const QString& text)
{
    return {QUuid::createUuidV5(QUuid(), name), text, name, {}};
}

// The embedded texts of an item's passages, in order.
QStringList embedTexts(const LibrarySearchInput& item)
{
    // These strings must equal what the indexer passes to the provider, since the scripted
    // provider is asked for its call counts by the exact text.
    QStringList texts;
    AssistantRAGChunk chunk;
    chunk.source.displayName = item.title;
    for (const LocatedChunk& located : chunking::locatedChunks(item.text, documentIndexing::passageCharacters,
                                                               documentIndexing::passageOverlap)) {
        chunk.text = located.text;
        texts.append(SemanticSearch::embedText(chunk));
    }
    return texts;
}

// Each test gets its own coordinator, provider and temporary folder. The indexers refer back to
// the coordinator and the conditions here, so a test destroys them before the fixture goes.
class LibraryEmbeddingIndexerTest : public ::testing::Test {
protected:
    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    std::shared_ptr<ScriptedEmbeddingProvider> embeddings = std::make_shared<ScriptedEmbeddingProvider>();
    DeviceConditions conditions;
    std::mutex conditionsMutex;
    QTemporaryDir folder;
    // Members are initialised in the order they are declared, so the folder has to stand before
    // this path.
    QString file = folder.filePath(QStringLiteral("library-vectors.bin"));

    void SetUp() override { embeddings->compute = [](const QString& text) { return vectorOf(text); }; }

    // Each call makes a new object over the same file. A second call therefore stands for a
    // restart, while a test that inspects the vectors keeps the object it handed to the indexer.
    std::shared_ptr<LibraryVectors> vectors() { return std::make_shared<LibraryVectors>(file); }

    std::unique_ptr<LibraryEmbeddingIndexer> indexer(std::shared_ptr<LibraryVectors> into, int batch = 16,
                                                     std::chrono::milliseconds lookAgain = 30s)
    {
        LibraryEmbeddingIndexer::Options options;
        options.vectors = std::move(into);
        options.embeddings = embeddings;
        // The conditions are copied under the lock because the indexer asks from its own thread
        // while a test may be changing them.
        options.deviceConditions = [this] {
            const std::lock_guard guard(conditionsMutex);
            return conditions;
        };
        options.languages = {QStringLiteral("en")};
        options.batchPassages = batch;
        options.lookAgainAfter = lookAgain;
        return std::make_unique<LibraryEmbeddingIndexer>(options, *coordinator);
    }

    // How often each of the items' passages was embedded, in order.
    std::vector<int> callsOf(const std::vector<LibrarySearchInput>& items) const
    {
        // The counts run item by item, then passage by passage: two items of three passages give
        // six numbers, the fourth being the second item's first passage.
        std::vector<int> calls;
        for (const LibrarySearchInput& item : items)
            for (const QString& text : embedTexts(item))
                calls.push_back(embeddings->calls(text));
        return calls;
    }
};

TEST_F(LibraryEmbeddingIndexerTest, ARestartResumesWhereTheWorkStopped)
{
    const std::vector<LibrarySearchInput> items{itemOf("First", transcript("first", 3)),
                                                itemOf("Second", transcript("second", 3))};
    const QStringList second = embedTexts(items[1]);
    ASSERT_EQ(second.size(), 3);
    // The work is stopped while the second item's second passage is embedded.
    std::unique_ptr<LibraryEmbeddingIndexer> running;
    std::promise<void> stopped;
    // The callback holds `running` by reference. It is assigned before setItems hands over the
    // text that triggers the stop, so the pointer is set by the time it is used.
    embeddings->onVector = [&](const QString& text) {
        if (text == second[1]) {
            running->requestStop();
            stopped.set_value();
        }
    };
    // With one passage to a batch, a stop can take effect after the passage in hand.
    running = indexer(vectors(), 1);
    running->setItems(items);
    ASSERT_EQ(stopped.get_future().wait_for(idleLimit), std::future_status::ready);
    // The first indexer is destroyed before the counts are read and before another opens its file,
    // so no work is still under way.
    running.reset();
    // The first item's three passages and the second's first two were embedded. The passage during
    // which the stop was asked still counts; only the sixth is left.
    EXPECT_EQ(callsOf(items), (std::vector<int>{1, 1, 1, 1, 1, 0}));

    // A new run over the same file embeds only the passage left.
    embeddings->onVector = nullptr;
    const auto again = vectors();
    auto resumed = indexer(again);
    resumed->setItems(items);
    ASSERT_TRUE(resumed->waitUntilIdle(idleLimit));
    EXPECT_EQ(callsOf(items), (std::vector<int>{1, 1, 1, 1, 1, 1}));
    // This counter belongs to the new indexer alone: one passage embedded here, and five vectors
    // taken from the file, make the six below.
    EXPECT_EQ(resumed->passagesEmbedded(), 1u);
    EXPECT_EQ(again->vectorCount(), 6);
    EXPECT_TRUE(again->setAsideFile().isEmpty());
}

TEST_F(LibraryEmbeddingIndexerTest, ThePermitGoesToHigherWorkBetweenBatches)
{
    const LibrarySearchInput item = itemOf("Talk", transcript("talk", 3));
    const QStringList texts = embedTexts(item);
    std::vector<std::string> events;
    std::mutex eventsMutex;
    // Both the speech thread and the thread that embeds add events, hence the lock.
    const auto note = [&](std::string event) {
        const std::lock_guard guard(eventsMutex);
        events.push_back(std::move(event));
    };
    std::thread speech;
    embeddings->onVector = [&](const QString& text) {
        if (text == texts[0]) {
            // The batch holds the permit with the lowest workload; speech asks now.
            const auto active = coordinator->queueStatus().active;
            EXPECT_TRUE(active && active->workload == LocalComputeCoordinator::Workload::backgroundIndex);
            speech = std::thread([&] {
                // This blocks until the running batch gives up the permit, so "speech" cannot be
                // noted while passage 0 is being embedded.
                const auto permit = coordinator->acquire(LocalComputeCoordinator::Workload::interactiveSpeech);
                note("speech");
                permit->release().wait();
            });
            // The first passage is held until speech is in the queue. Without this wait the batch
            // could end first and passage 1 might start before speech had asked.
            while (coordinator->queueStatus().waiting.empty())
                std::this_thread::yield();
        }
        // The provider may also be asked for texts that are not passages of the item, such as a
        // model probe; those are not noted.
        if (texts.contains(text))
            note("passage " + std::to_string(texts.indexOf(text)));
    };
    // A batch of one passage puts a release of the permit after passage 0; a batch of 16 would
    // hold all three passages.
    auto running = indexer(vectors(), 1);
    running->setItems({item});
    ASSERT_TRUE(running->waitUntilIdle(idleLimit));
    // Once the thread is joined nothing else adds events, so they can be read without the lock.
    speech.join();
    EXPECT_EQ(events, (std::vector<std::string>{"passage 0", "speech", "passage 1", "passage 2"}));
    EXPECT_EQ(texts.size(), 3);
}

TEST_F(LibraryEmbeddingIndexerTest, AnEditEmbedsOnlyItsChangedPassagesAndARemovalDropsItsVectors)
{
    std::vector<LibrarySearchInput> items{itemOf("One", transcript("one", 3)), itemOf("Two", transcript("two", 3)),
                                          itemOf("Three", transcript("three", 3))};
    const auto kept = vectors();
    auto running = indexer(kept);
    running->setItems(items);
    ASSERT_TRUE(running->waitUntilIdle(idleLimit));
    ASSERT_EQ(kept->vectorCount(), 9);

    // The second item's last sentence is corrected: only its last passage changes.
    items[1].text = items[1].text.chopped(12) + QStringLiteral("the subject.");
    const QStringList edited = embedTexts(items[1]);
    // The twelve characters cut off, "its subject.", are replaced by twelve others. The length
    // stays the same, so the cuts do not move and the first two passages keep their texts.
    running->setItems(items);
    ASSERT_TRUE(running->waitUntilIdle(idleLimit));
    // The counts are taken over the edited texts: eight unchanged passages and one new one, each
    // embedded once. An unchanged passage embedded again would show as 2.
    EXPECT_EQ(callsOf(items), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1}));
    // The total covers both rounds: nine passages at first, then the one that changed.
    EXPECT_EQ(running->passagesEmbedded(), 10u);
    EXPECT_EQ(kept->vectorCount(), 9) << "the replaced passage's vector went";

    // The third item is removed; its vectors go, here and in the file.
    const LibrarySearchInput removed = items.back();
    items.pop_back();
    // setItems takes the whole list, so an item missing from it counts as removed.
    running->setItems(items);
    ASSERT_TRUE(running->waitUntilIdle(idleLimit));
    EXPECT_EQ(kept->vectorCount(), 6);
    running.reset();
    const auto reread = vectors();
    // No indexer has been given this object yet, so the test loads the file itself before
    // counting.
    reread->loadIfNeeded();
    EXPECT_EQ(reread->vectorCount(), 6);
    EXPECT_FALSE(reread->items().contains(removed.id));
    auto again = indexer(reread);
    again->setItems(items);
    ASSERT_TRUE(again->waitUntilIdle(idleLimit));
    EXPECT_EQ(again->passagesEmbedded(), 0u) << "everything was done";
}

TEST_F(LibraryEmbeddingIndexerTest, AnotherModelIsNotMixedWithTheVectorsOfTheFirst)
{
    const std::vector<LibrarySearchInput> items{itemOf("One", transcript("one", 2))};
    const auto kept = vectors();
    {
        auto running = indexer(kept);
        running->setItems(items);
        ASSERT_TRUE(running->waitUntilIdle(idleLimit));
    }
    const auto firstModel = kept->modelOfLanguage(QStringLiteral("en"));
    ASSERT_TRUE(firstModel);
    // Another pack answers now: every vector differs, the probe's too.
    embeddings->compute = [](const QString& text) { return vectorOf(QStringLiteral("other ") + text); };
    // The ids, the texts and the vectors object are the same as before, so only the change of
    // model can cause both passages to be embedded again.
    auto running = indexer(kept);
    running->setItems(items);
    ASSERT_TRUE(running->waitUntilIdle(idleLimit));
    EXPECT_EQ(running->passagesEmbedded(), 2u);
    EXPECT_NE(kept->modelOfLanguage(QStringLiteral("en")), firstModel);
}

TEST_F(LibraryEmbeddingIndexerTest, APowerSavingMachineIsLeftAloneUntilItRecovers)
{
    // No indexer exists yet to read the conditions, so this write needs no lock; the later one
    // does.
    conditions.lowPowerMode = true;
    // The short interval lets the recovery be noticed soon after the flag is cleared, where the
    // default would wait up to 30 seconds.
    auto running = indexer(vectors(), 16, 5ms);
    running->setItems({itemOf("One", transcript("one", 2))});
    // Passages are still waiting, so the indexer does not report itself idle although it is doing
    // nothing.
    EXPECT_FALSE(running->waitUntilIdle(200ms));
    EXPECT_EQ(embeddings->totalCalls(), 0);
    {
        const std::lock_guard guard(conditionsMutex);
        conditions.lowPowerMode = false;
    }
    ASSERT_TRUE(running->waitUntilIdle(idleLimit));
    EXPECT_EQ(running->passagesEmbedded(), 2u);
}

// Embeddings made at once from a cheap hash, keeping no record of the texts.
class FastEmbeddings final : public EmbeddingProvider {
public:
    std::optional<QString> dominantLanguage(const QString&) const override { return std::nullopt; }
    bool hasModel(const QString&) const override { return true; }
    std::optional<std::vector<double>> vector(const QString&, const QString& text) const override
    {
        // The two lowest bytes of the hash give the first two numbers: a hash ending in 0x0201
        // gives {2, 3, 1}. No state is kept, so calls from another thread need no lock.
        const size_t hash = qHash(text);
        return std::vector<double>{double(hash & 0xFF) + 1, double((hash >> 8) & 0xFF) + 1, 1.0};
    }
};

TEST_F(LibraryEmbeddingIndexerTest, TheMainThreadIsNotHeldWhileTenThousandLongTranscriptsAreEmbedded)
{
    // Transcripts of some 1,500 words, a few texts shared among the items.
    QStringList texts;
    for (int t = 0; t < 4; ++t) {
        QString text;
        for (int sentence = 0; text.size() < 10500; ++sentence)
            text += QStringLiteral("Sentence %1 of long recording %2 goes on about its subject. ").arg(sentence).arg(t);
        texts.append(text.trimmed());
    }
    std::vector<LibrarySearchInput> items;
    qsizetype passages = 0;
    for (int i = 0; i < 10000; ++i) {
        items.push_back(itemOf(QStringLiteral("Recording %1").arg(i), texts[i % texts.size()]));
        // Only the first four items are cut, each count standing for the 2,500 items that share
        // its text. This gives the expected total without cutting 10,000 transcripts.
        passages += i < texts.size() ? embedTexts(items.back()).size() * (10000 / texts.size()) : 0;
    }
    const auto kept = std::make_shared<LibraryVectors>(std::nullopt);
    LibraryEmbeddingIndexer::Options options;
    options.vectors = kept;
    options.embeddings = std::make_shared<FastEmbeddings>();
    options.languages = {QStringLiteral("en")};
    LibraryEmbeddingIndexer running(options, *coordinator);

    // The measuring starts before setItems, so the time taken to hand over the items counts as
    // well.
    test::MainThreadStalls stalls;
    running.setItems(items);
    // The main thread serves its events, looking now and then whether the work ended.
    QEventLoop loop;
    QTimer looking;
    QObject::connect(&looking, &QTimer::timeout, &loop, [&] {
        // The zero wait only asks whether the work has ended; a longer one would itself hold the
        // main thread and spoil the measurement.
        if (running.waitUntilIdle(0ms))
            loop.quit();
    });
    looking.start(20);
    loop.exec();
    EXPECT_LT(stalls.longestMs(), 100);
    EXPECT_EQ(running.itemsFinished(), 10000u);
    EXPECT_EQ(kept->vectorCount(), passages);
}

} // namespace
} // namespace qm
