// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryStoreFixture.h"

#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <future>

namespace qm::test {
namespace {

using HistoryStoreHeldRecords = HistoryStoreFixture;

// A library read from its files lists its first records while the folder is
// read and holds the rest until every record is read, then lists them at
// once. What the user does in between stays: a new transcript, one whose
// record the load holds already, a rename; a removal asked for meanwhile is
// refused and loses nothing. Every record is listed once, newest first.
TEST_F(HistoryStoreHeldRecords, WhatTheUserDidWhileTheRestWasReadStaysOnceItIsListed)
{
    const struct {
        const char* name;
        qint64 bodiesKept;
    } cases[] = {
        {"the list keeps the texts", HistoryStore::bodiesKeptBytes},
        {"the list holds outlines", 0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        QDir(directory).removeRecursively();
        constexpr int recordCount = int(HistoryStore::firstLoadBatch) + 100;
        for (int i = 0; i < recordCount; ++i)
            stored(item(QStringLiteral("record %1").arg(i), 600 + 7 * i));
        HistoryStore::Dependencies given = dependencies();
        given.indexFile = QStringLiteral("-"); // every record from its file
        given.bodiesKept = each.bodiesKept;
        given.listedWhileLoading = std::size_t(HistoryStore::firstLoadBatch); // the first batch, then held
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> holding = false;
        given.beforeWholeList = [&] {
            holding = true;
            released.wait();
        };
        auto store = startStore(given);
        bool releasedYet = false;
        const auto releaseOnce = [&] {
            if (!std::exchange(releasedYet, true))
                release.set_value();
        };
        const auto releaseAtTheEnd = qScopeGuard(releaseOnce); // before the store joins its load
        ASSERT_TRUE(QM_PUMP_UNTIL(holding && store->itemCount() == int(HistoryStore::firstLoadBatch)));
        ASSERT_TRUE(store->isLoading());

        QSet<QUuid> listed;
        for (const HistoryItem& listedItem : store->items())
            listed.insert(listedItem.id);
        const std::vector<HistoryItem> onDisk = HistoryStore::loadItems(directory);
        const auto heldRecord = std::find_if(
            onDisk.begin(), onDisk.end(), [&](const HistoryItem& record) { return !listed.contains(record.id); });
        ASSERT_NE(heldRecord, onDisk.end());
        HistoryItem retaken = *heldRecord;
        retaken.text = QStringLiteral("taken again");
        ASSERT_FALSE(store->writeNewRecord(retaken));
        store->listNewRecord(retaken);
        const HistoryItem fresh = item("fresh", 0);
        ASSERT_FALSE(store->writeNewRecord(fresh));
        store->listNewRecord(fresh);
        HistoryItem renamed = store->items()[10];
        renamed.sourceName = QStringLiteral("renamed");
        ASSERT_TRUE(store->update(renamed));
        const QUuid kept = store->items()[20].id;
        EXPECT_FALSE(store->deleteItems({kept}, QStringLiteral("Delete"))) << "refused while loading";
        releaseOnce();
        waitForLoad(*store);

        ASSERT_EQ(store->itemCount(), recordCount + 1);
        QSet<QUuid> ids;
        for (const HistoryItem& listedItem : store->items())
            ids.insert(listedItem.id);
        EXPECT_EQ(ids.size(), recordCount + 1) << "each record once";
        EXPECT_TRUE(ids.contains(kept));
        EXPECT_TRUE(std::is_sorted(store->items().begin(), store->items().end(),
            [](const HistoryItem& a, const HistoryItem& b) { return a.createdAt > b.createdAt; }));
        EXPECT_EQ(store->items().front().id, fresh.id);
        const auto listedAs = [&](const QUuid& id) {
            return store->withBody(*std::find_if(store->items().begin(), store->items().end(),
                [&](const HistoryItem& listedItem) { return listedItem.id == id; }));
        };
        EXPECT_EQ(listedAs(retaken.id).text, QStringLiteral("taken again"));
        EXPECT_EQ(listedAs(renamed.id).sourceName, QStringLiteral("renamed"));
        EXPECT_EQ(store->listsOutlines(), each.bodiesKept == 0);
        const std::vector<HistoryItem> reread = HistoryStore::loadItems(directory);
        EXPECT_EQ(reread.size(), std::size_t(recordCount + 1)) << "every record on disk";
    }
}

// The whole list comes with what the list reads of its items, made on the
// loading thread: the same as made afresh from the listed items, folders
// numbered as first met. It is handed over once, and not at all once the
// items changed after it came.
TEST_F(HistoryStoreHeldRecords, TheWholeListComesWithTheFactsOfItsItemsOnce)
{
    const QUuid folders[] = {QUuid::createUuidV5(QUuid(), QStringLiteral("one")),
        QUuid::createUuidV5(QUuid(), QStringLiteral("two"))};
    constexpr int recordCount = int(HistoryStore::firstLoadBatch) + 100;
    for (int i = 0; i < recordCount; ++i) {
        HistoryItem record = item(QStringLiteral("record %1").arg(i), 600 + 7 * i);
        if (i % 3 != 0)
            record.folderID = folders[i % 3 - 1];
        record.sourceType = i % 2 == 0 ? HistorySource::file : HistorySource::url;
        stored(record);
    }
    HistoryStore::Dependencies given = dependencies();
    given.indexFile = QStringLiteral("-"); // every record from its file
    given.listedWhileLoading = std::size_t(HistoryStore::firstLoadBatch); // the first batch, then held

    auto store = startStore(given);
    waitForLoad(*store);
    ASSERT_EQ(store->itemCount(), recordCount);
    const std::optional<LibraryItemFacts> facts = store->takeItemFacts();
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(*facts, LibraryItemFacts(store->items()));
    EXPECT_FALSE(store->takeItemFacts().has_value()) << "handed over once";

    auto changed = startStore(given);
    waitForLoad(*changed);
    HistoryItem renamed = changed->items()[10];
    renamed.sourceName = QStringLiteral("renamed");
    ASSERT_TRUE(changed->update(renamed));
    EXPECT_FALSE(changed->takeItemFacts().has_value()) << "the items changed after the whole list came";
}

} // namespace
} // namespace qm::test
