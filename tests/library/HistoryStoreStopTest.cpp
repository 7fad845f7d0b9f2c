// SPDX-License-Identifier: GPL-3.0-or-later
// A store that goes (the application quits) while its first load still
// reads the folder, or while the index's postings are still being made,
// ends its work where it is instead of finishing it, and leaves nothing
// half written: the next start lists every record and completes the index.
#include "HistoryStoreFixture.h"
#include "IndexRows.h"

#include "library/HistoryItemFile.h"
#include "library/LibraryIndex.h"
#include "library/internal/FolderLoad.h"

#include <QSet>

namespace qm::test {
namespace {

constexpr int recordCount = 8000;

class HistoryStoreStop : public HistoryStoreFixture {
protected:
    QString indexFile = home + QStringLiteral("/cache/Quillmarsh/library-index.sqlite");

    HistoryStore::Dependencies withIndex()
    {
        auto given = dependencies();
        given.indexFile = indexFile;
        return given;
    }

    // Plain writes: the atomic writer's flushes would make the set-up the slow part.
    QSet<QUuid> seedRecords()
    {
        const QStringList words = {"harbour", "budget", "apple", "river", "lantern", "meadow", "orbit", "tide"};
        QDir().mkpath(directory);
        QSet<QUuid> ids;
        for (int i = 0; i < recordCount; ++i) {
            HistoryItem record = item(QStringLiteral("Recording %1").arg(i), 60 + i);
            QStringList text;
            for (int w = 0; w < 24; ++w)
                text.append(words[(i * 7 + w * 3) % words.size()]);
            record.text = text.join(QLatin1Char(' '));
            QFile file(historyfile::filePath(directory, record.id));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(historyfile::encode(record, false));
            ids.insert(record.id);
        }
        return ids;
    }

    // What a start cut short after keeping the records leaves: every record
    // in the index, no posting made.
    void keepRecordsWithoutPostings()
    {
        std::vector<HistoryItem> read;
        const QStringList names = QDir(directory).entryList({QStringLiteral("*.json")}, QDir::Files);
        for (const QString& name : names)
            read.push_back(*library::FolderLoad::readRecord(directory + QLatin1Char('/') + name));
        std::vector<LibraryIndex::Entry> entries;
        for (const HistoryItem& record : read) {
            const QString path = historyfile::filePath(directory, record.id);
            entries.push_back({path, *LibraryIndex::stampOf(path), &record});
        }
        LibraryIndex index(indexFile);
        ASSERT_TRUE(index.putRecords(entries));
    }

    qint64 rowsOf(const char* table) const { return indexRows(indexFile, table); }

    // The next start lists every record once, and its index ends complete.
    void expectTheNextStartReadsEverything(const QSet<QUuid>& ids)
    {
        const auto next = loadedStore(withIndex());
        QSet<QUuid> listed;
        for (const HistoryItem& listedItem : next->items())
            listed.insert(listedItem.id);
        EXPECT_EQ(next->itemCount(), recordCount);
        EXPECT_EQ(listed, ids);
        next->waitForIndex();
        EXPECT_TRUE(next->indexIsCurrent());
        EXPECT_EQ(LibraryIndex(indexFile).entryCount(), recordCount);
        EXPECT_EQ(rowsOf("documents"), recordCount) << "every record's postings";
    }
};

TEST_F(HistoryStoreStop, AStoreGoingWhileItsFirstLoadReadsTheFolderStopsThereAndTheNextStartReadsEverything)
{
    const QSet<QUuid> ids = seedRecords();
    auto store = startStore(withIndex());
    ASSERT_TRUE(QM_PUMP_UNTIL(store->itemCount() > 0));
    ASSERT_TRUE(store->isLoading()) << "the first batch is listed while the rest is read";
    store.reset();
    EXPECT_LT(LibraryIndex(indexFile).entryCount(), recordCount) << "the load ended where it was, not after every file";
    expectTheNextStartReadsEverything(ids);
}

TEST_F(HistoryStoreStop, AStoreGoingWhileThePostingsAreMadeStopsAfterABatchAndTheNextStartCompletesThem)
{
    const QSet<QUuid> ids = seedRecords();
    keepRecordsWithoutPostings();
    auto store = loadedStore(withIndex());
    ASSERT_EQ(store->itemCount(), recordCount);
    ASSERT_TRUE(QM_PUMP_UNTIL(rowsOf("documents") > 0));
    store.reset();
    EXPECT_LT(rowsOf("documents"), recordCount) << "the build stopped after its batch";
    expectTheNextStartReadsEverything(ids);
}

} // namespace
} // namespace qm::test
