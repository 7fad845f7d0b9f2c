// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/TranscriptionResults.h"

#include "core/settings/SettingsKeys.h"
#include "library/HistoryItem.h"
#include "library/HistoryItemFile.h"
#include "library/HistoryStore.h"
#include "services/output/TranscriptWriter.h"
#include "platform/UserDefaults.h"
#include "services/transcription/TranscriptionStatus.h"
#include "support/EventLoop.h"
#include "support/TemporaryHome.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <stdexcept>

namespace qm {
namespace {

PublishedResult resultOf(const QString& word)
{
    QStringList words;
    for (int i = 0; i < 120; ++i)
        words.append(word);
    PublishedResult result;
    result.text = words.join(u' ');
    result.language = u"en"_qs;
    return result;
}

// A store over its own folder whose record writer notes the thread of every
// write, and can be made to fail as a full disk does; the results over it.
class TranscriptionLibraryWriteTest : public ::testing::Test {
protected:
    const QString home = test::TemporaryHome::current().path();
    const QString directory = home + u"/new-records/history"_qs;
    const QString mirrorRoot = home + u"/new-records/History"_qs;
    std::mutex lock;
    QList<QThread*> writingThreads;
    std::atomic<bool> refuse = false;
    TranscriptionStatus status{TranscriptionState{}};
    TranscriptWriter writer{{mirrorRoot, {}, nullptr}};
    std::unique_ptr<HistoryStore> store;
    std::unique_ptr<TranscriptionResults> results;

    void SetUp() override
    {
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
        QDir(directory).removeRecursively();
        QDir(mirrorRoot).removeRecursively();
    }
    void TearDown() override
    {
        if (store)
            store->waitForIndex();
        test::drainMainThread();
    }

    // Starts the store; its first load is still running when this returns.
    void startStore()
    {
        HistoryStore::Dependencies dependencies;
        dependencies.directory = directory;
        dependencies.mirrorDirectory = mirrorRoot;
        dependencies.indexFile = u"-"_qs; // the library tests cover the index
        dependencies.writeRecord = [this](const QString& folder, const HistoryItem& item) {
            {
                std::lock_guard guard(lock);
                writingThreads.append(QThread::currentThread());
            }
            if (refuse)
                throw std::runtime_error("No space left on device");
            historyfile::writeItemFile(folder, item);
        };
        store = std::make_unique<HistoryStore>(std::move(dependencies));
        results = std::make_unique<TranscriptionResults>(status, store.get(), &writer);
    }

    // Saves the results one after another on a worker, as a run does, serving
    // the main thread meanwhile.
    std::vector<TranscriptionResults::Saved> saveOnWorker(const QStringList& words)
    {
        auto running = std::async(std::launch::async, [&] {
            std::vector<TranscriptionResults::Saved> saved;
            for (const QString& word : words)
                saved.push_back(results->saveToHistory(resultOf(word), HistorySource::file, word + u".mp4"_qs, true));
            return saved;
        });
        return test::serveMainThreadUntilReady(running);
    }

    bool everyListedItemIsOnDisk() const
    {
        return std::all_of(store->items().begin(), store->items().end(), [&](const HistoryItem& item) {
            return QFileInfo::exists(historyfile::filePath(directory, item.id));
        });
    }
};

// Saved while the first load reads a folder of several batches: every record
// is written on the worker, listed once, newest first, only once it is on
// disk, with its readable copy; the first load's own records all stay.
TEST_F(TranscriptionLibraryWriteTest, NewTranscriptsAreWrittenOffTheMainThreadAndListedOnceOnDisk)
{
    QDir().mkpath(directory);
    for (int i = 0; i < HistoryStore::firstLoadBatch + 44; ++i) {
        HistoryItem old;
        old.createdAt = QDateTime::currentDateTimeUtc().addDays(-1).addSecs(-i);
        old.sourceName = u"old %1"_qs.arg(i);
        old.text = u"old"_qs;
        historyfile::writeItemFile(directory, old);
    }
    startStore();
    ASSERT_TRUE(store->isLoading());
    bool alwaysOnDisk = true;
    QObject::connect(store.get(), &HistoryStore::itemsChanged, store.get(), [&] {
        alwaysOnDisk = alwaysOnDisk && everyListedItemIsOnDisk();
    });

    const QStringList words{u"alpha"_qs, u"bravo"_qs, u"charlie"_qs, u"delta"_qs, u"echo"_qs};
    const auto saved = saveOnWorker(words);
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isLoading()));

    EXPECT_TRUE(alwaysOnDisk);
    ASSERT_EQ(writingThreads.size(), words.size());
    for (QThread* thread : writingThreads)
        EXPECT_NE(thread, QThread::currentThread());
    ASSERT_EQ(store->items().size(), std::size_t(HistoryStore::firstLoadBatch + 44 + words.size()));
    for (qsizetype i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(words[i].toStdString());
        EXPECT_TRUE(saved[std::size_t(i)].saved);
        EXPECT_FALSE(saved[std::size_t(i)].readableCopyFailed);
        const HistoryItem& listed = store->items()[std::size_t(words.size() - 1 - i)];
        EXPECT_EQ(listed.sourceName, words[i] + u".mp4"_qs) << "the last saved comes first";
        EXPECT_TRUE(historyfile::storedFileMatches(directory, listed));
        EXPECT_EQ(std::count_if(store->items().begin(), store->items().end(),
                      [&](const HistoryItem& item) { return item.id == listed.id; }),
            1);
    }
    EXPECT_EQ(status.state().lastSavedHistoryID, store->items().front().id);
    EXPECT_EQ(QDir(mirrorRoot).entryList(QDir::Files).size(), words.size());
}

// A record that cannot be written lists nothing, writes no readable copy and
// fails the job with the store's message.
TEST_F(TranscriptionLibraryWriteTest, ARecordThatCannotBeWrittenFailsTheJobAndListsNothing)
{
    startStore();
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isLoading()));
    refuse = true;
    bool listChanged = false;
    QObject::connect(store.get(), &HistoryStore::itemsChanged, store.get(), [&] { listChanged = true; });

    const auto saved = saveOnWorker({u"refused"_qs});

    ASSERT_EQ(saved.size(), 1u);
    EXPECT_FALSE(saved[0].saved);
    ASSERT_EQ(writingThreads.size(), 1);
    EXPECT_NE(writingThreads[0], QThread::currentThread());
    EXPECT_FALSE(listChanged);
    EXPECT_TRUE(store->items().empty());
    ASSERT_TRUE(store->lastSaveError());
    const TranscriptionState state = status.state();
    EXPECT_EQ(state.progressNote, u"Failed: "_qs + store->lastSaveErrorText());
    EXPECT_TRUE(state.lastJobFailed);
    EXPECT_FALSE(state.lastSavedHistoryID);
    EXPECT_TRUE(QDir(mirrorRoot).entryList(QDir::Files).isEmpty());
}

} // namespace
} // namespace qm
