// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryStoreFixture.h"

#include "core/settings/SettingsKeys.h"
#include "library/LibraryIndex.h"
#include "platform/UserDefaults.h"

#include <QThread>

#include <algorithm>

namespace qm::test {
namespace {

using HistoryStoreNewRecord = HistoryStoreFixture;

qsizetype timesListed(const HistoryStore& store, const QUuid& id)
{
    return std::count_if(store.items().begin(), store.items().end(), [&](const HistoryItem& listed) { return listed.id == id; });
}

// A new transcript's record is written before it is listed, so the first load
// may read it and hand it over in one of its batches before or after the
// listing. Either way it is listed once, at the front, with its text, and it
// reaches the index. More records than one batch holds make the load hand
// over several batches; a library past what the list holds lists the loaded
// ones as outlines.
TEST_F(HistoryStoreNewRecord, ARecordTheFirstLoadReadsIsListedOnceWhicheverComesFirst)
{
    struct Case {
        const char* name;
        bool listedBeforeTheLoadEnds;
        qint64 bodiesKept;
    };
    const Case cases[] = {
        {"listed before the load's batches", true, HistoryStore::bodiesKeptBytes},
        {"listed after the load listed it", false, HistoryStore::bodiesKeptBytes},
        {"outlines, listed before", true, 0},
        {"outlines, listed after", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(directory).removeRecursively();
        for (int i = 0; i < HistoryStore::firstLoadBatch + 44; ++i)
            stored(item(QStringLiteral("old %1").arg(i), 600 + i));
        HistoryStore::Dependencies given = dependencies();
        given.bodiesKept = c.bodiesKept;
        // On disk before the store's load lists the folder, as a producer writes it.
        const HistoryItem fresh = stored(item("fresh", 0));
        auto store = startStore(given);
        ASSERT_TRUE(store->isLoading());
        if (!c.listedBeforeTheLoadEnds) {
            waitForLoad(*store);
            ASSERT_EQ(timesListed(*store, fresh.id), 1) << "the load read the record";
        }
        store->listNewRecord(fresh);
        waitForLoad(*store);
        store->waitForIndex();

        EXPECT_EQ(timesListed(*store, fresh.id), 1);
        EXPECT_EQ(store->items().size(), std::size_t(HistoryStore::firstLoadBatch + 45));
        EXPECT_EQ(store->items().front(), fresh);
        EXPECT_TRUE(store->indexIsCurrent());
        EXPECT_EQ(store->listsOutlines(), c.bodiesKept == 0);
    }
}

// A record written once the first load has listed the folder is not among the
// files it reads: the store's listing of it alone brings it into the index,
// whether the load is still handing over what it read (the record waits for
// the load's own write) or has ended. The list's search reads the index while
// it is current, so a record missing there would not be found until the next
// start.
TEST_F(HistoryStoreNewRecord, ARecordWrittenAfterTheLoadListedTheFolderReachesTheIndex)
{
    struct Case {
        const char* name;
        bool listedWhileLoading;
    };
    const Case cases[] = {
        {"listed while the load is handed over", true},
        {"listed after the load ended", false},
    };
    constexpr int oldRecords = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(directory).removeRecursively();
        const QString indexFile = LibraryIndex::defaultFile();
        QFile::remove(indexFile);
        QFile::remove(indexFile + QStringLiteral("-journal"));
        for (int i = 0; i < oldRecords; ++i)
            stored(item(QStringLiteral("old %1").arg(i), 600 + i));
        auto store = startStore(dependencies());
        ASSERT_EQ(store->indexFile(), indexFile);
        if (c.listedWhileLoading) {
            // The loader has read the folder and posted its batches, which
            // nothing has taken yet: the store is still loading.
            store->waitForFirstLoad();
            ASSERT_TRUE(store->isLoading());
        } else {
            waitForLoad(*store);
        }
        const HistoryItem fresh = item("fresh", 0);
        ASSERT_FALSE(store->writeNewRecord(fresh));
        store->listNewRecord(fresh);
        waitForLoad(*store);
        store->waitForIndex();

        EXPECT_EQ(timesListed(*store, fresh.id), 1);
        EXPECT_EQ(store->items().front(), fresh);
        EXPECT_TRUE(store->indexIsCurrent());
        const auto index = LibraryIndex::openExisting(indexFile, false);
        ASSERT_TRUE(index);
        EXPECT_EQ(index->textOf(historyfile::filePath(directory, fresh.id)), fresh.text);
        EXPECT_EQ(index->entryCount(), oldRecords + 1);
    }
}

// The writer is the store's dependency: a new record is written on the
// calling thread, and a failure there is published like a failed save, with
// nothing listed.
TEST_F(HistoryStoreNewRecord, TheRecordIsWrittenOnTheCallersThreadAndAFailureListsNothing)
{
    QDir(directory).removeRecursively();
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("es"));
    HistoryStore::Dependencies given = dependencies();
    QThread* writingThread = nullptr;
    bool refuse = false;
    given.writeRecord = [&](const QString& folder, const HistoryItem& record) {
        writingThread = QThread::currentThread();
        if (refuse)
            throw std::runtime_error("No space left on device");
        historyfile::writeItemFile(folder, record);
    };
    const auto store = loadedStore(given);

    const HistoryItem fresh = item("fresh", 0);
    std::optional<QString> failure = QStringLiteral("not run");
    QThread* worker = QThread::create([&] { failure = store->writeNewRecord(fresh); });
    worker->start();
    ASSERT_TRUE(worker->wait(10'000));
    EXPECT_EQ(writingThread, worker);
    delete worker;
    EXPECT_FALSE(failure);
    EXPECT_TRUE(store->storedFileMatches(fresh));
    EXPECT_TRUE(store->items().empty()) << "listed only when asked, on the main thread";

    refuse = true;
    const HistoryItem refused = item("refused", 0);
    failure = store->writeNewRecord(refused);
    ASSERT_EQ(failure, QStringLiteral("No space left on device"));
    store->reportFailedSave(refused, *failure);
    EXPECT_EQ(store->lastSaveErrorText(), QStringLiteral("No se pudo guardar este elemento en el historial."));
    EXPECT_TRUE(store->items().empty());
    EXPECT_FALSE(QFileInfo::exists(historyfile::filePath(directory, refused.id)));
}

} // namespace
} // namespace qm::test
