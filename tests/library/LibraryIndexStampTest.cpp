// SPDX-License-Identifier: GPL-3.0-or-later
// The index keeps each record's item beside the stamp of the file that held
// that very item: two saves of one record, the index's worker held between
// taking the first change and writing it, the queue dropped as the store
// stops, and the next load lists the newest text.
#include "HistoryStoreFixture.h"

#include "library/LibraryIndex.h"

#include <atomic>
#include <chrono>
#include <semaphore>
#include <thread>

namespace qm::test {
namespace {

using namespace std::chrono_literals;

class LibraryIndexStampTest : public HistoryStoreFixture {
protected:
    QString indexFile = home + QStringLiteral("/cache/Quillmarsh/library-index.sqlite");
    // The next change the worker takes waits there until the store stops.
    std::atomic<bool> holdNext = false;
    std::binary_semaphore held{0};

    HistoryStore::Dependencies withIndex()
    {
        auto given = dependencies();
        given.indexFile = indexFile;
        return given;
    }
    HistoryStore::Dependencies withHeldIndex()
    {
        auto given = withIndex();
        given.beforeIndexChange = [this](const std::function<bool()>& stopping) {
            if (!holdNext.exchange(false))
                return;
            held.release();
            const auto deadline = std::chrono::steady_clock::now() + 60s;
            while (!stopping() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
        };
        return given;
    }

    static QString textOf(const std::vector<HistoryItem>& items, const QUuid& id)
    {
        for (const HistoryItem& listed : items) {
            if (listed.id == id)
                return listed.text;
        }
        return QStringLiteral("<not listed>");
    }
};

TEST_F(LibraryIndexStampTest, TwoSavesWithTheWorkerHeldAndTheQueueDroppedLeaveTheNewestTextForTheNextLoad)
{
    for (int i = 0; i < 3; ++i)
        stored(item(QStringLiteral("item %1").arg(i), 60 * i));
    const auto store = loadedStore(withHeldIndex());
    store->waitForIndex();
    ASSERT_TRUE(store->indexIsCurrent());

    HistoryItem edited = store->items()[1];
    holdNext = true;
    edited.text = QStringLiteral("the first save");
    ASSERT_TRUE(store->update(edited));
    held.acquire(); // the worker has taken the first save's change
    edited.text = QStringLiteral("the second save");
    ASSERT_TRUE(store->update(edited));
    // The worker writes the first save's change, then drops the second's.
    store->stopIndexing();
    EXPECT_FALSE(store->indexIsCurrent()) << "a dropped change counts as written";

    EXPECT_EQ(textOf(HistoryStore::loadItems(directory, nullptr, indexFile), edited.id).toStdString(), "the second save");
    const auto restarted = loadedStore(withIndex());
    EXPECT_EQ(textOf(restarted->items(), edited.id).toStdString(), "the second save");
    restarted->waitForIndex();
    EXPECT_TRUE(restarted->indexIsCurrent());
    EXPECT_TRUE(HistoryStore::loadItems(directory, nullptr, indexFile) == HistoryStore::loadItems(directory));
}

} // namespace
} // namespace qm::test
