// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryStoreFixture.h"

#include "core/settings/SettingsKeys.h"
#include "support/LoggedText.h"
#include "support/OrphanedTemporaryFiles.h"

#include <QSignalSpy>

#include <atomic>
#include <future>

namespace qm::test {
namespace {

using HistoryStoreLoading = HistoryStoreFixture;

TEST_F(HistoryStoreLoading, ListsOnlyReadableLowerCaseJsonRecordsNewestFirst)
{
    const HistoryItem a = stored(item("A", 300));
    QDir().mkpath(directory);
    QFile::rename(historyfile::filePath(directory, stored(item("B", 100)).id), directory + "/B.JSON");
    writeFile(directory + "/C.json", "{ not json");
    writeFile(directory + "/D.txt", historyfile::encode(item("D", 50), true));
    const HistoryItem newest = stored(item("E", 10));
    const HistoryItem oldest = stored(item("F", 900));

    const auto store = loadedStore();
    EXPECT_EQ(names(*store), (QStringList{"E", "A", "F"}));
    EXPECT_EQ(store->items()[1], a);
    EXPECT_TRUE(QFileInfo::exists(directory + "/C.json")) << "a rejected file stays where it is";
}

// An edit killed between its record and its readable copies: the start
// writes again, from the record, each copy older than its record, with its
// channel; a copy newer than its record and an item without one are left.
TEST_F(HistoryStoreLoading, TheStartWritesAgainTheReadableCopiesOlderThanTheirRecords)
{
    const HistoryItem stale = stored(item("Stale", 30, QStringLiteral("Channel")), true);
    stored(item("Sibling", 40, QStringLiteral("Channel")), true);
    const HistoryItem fresh = stored(item("Fresh", 20), true);
    stored(item("Uncopied", 10));
    dateBack(FakeTranscriptMirror::readablePath(stale, mirrorRoot), 120);
    dateBack(historyfile::filePath(directory, fresh.id), 120);

    const auto store = loadedStore();
    store->waitForReadableCopies();
    EXPECT_EQ(mirror->calls(), QStringList{"mirror.update(Stale,2)"});
}

// The start looks at the readable copies a slice of items at a time on the
// removals' worker: a deletion asked for meanwhile runs after the slice under
// way, not after every item's files were looked at, and the look then goes
// on over the items as they are.
TEST_F(HistoryStoreLoading, ADeletionAtStartDoesNotWaitForTheLookAtEveryReadableCopy)
{
    // Holds the worker in the first look until the test lets it go, and
    // counts the items looked at.
    class HeldMirror final : public TranscriptMirror {
    public:
        std::atomic<int> looked = 0;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();

        std::optional<QString> fileURL(const HistoryItem&, const QString&) override { return std::nullopt; }
        std::vector<std::optional<QString>> fileURLs(const std::vector<HistoryItem>& items, const QString& root) override
        {
            if (looked.fetch_add(int(items.size())) == 0)
                released.wait();
            return TranscriptMirror::fileURLs(items, root);
        }
        void update(const HistoryItem&, const std::vector<HistoryItem>&) override {}
        bool aggregateMatches(const QString&, const QString&) override { return true; }
        void rebuildChannelAggregate(const QString&, const std::vector<HistoryItem>&, const QString&) override {}
        QString aggregatePath(const QString& channelName, const QString& root) override
        {
            return root + QLatin1Char('/') + channelName + QStringLiteral("/all.txt");
        }
    };
    constexpr int count = 3 * int(HistoryStore::readableCopiesPerSlice) / 2;
    directory = home + QStringLiteral("/sliced/history");
    QDir().mkpath(directory);
    // Plain writes: a flushed one per record would make the set-up the slow part.
    for (int i = 0; i < count; ++i) {
        const HistoryItem made = item(QStringLiteral("take %1").arg(i), 10 + i);
        QFile record(historyfile::filePath(directory, made.id));
        ASSERT_TRUE(record.open(QIODevice::WriteOnly));
        record.write(historyfile::encode(made, false));
    }
    auto dependencies = this->dependencies();
    dependencies.indexFile = QStringLiteral("-");
    std::atomic<int> lookedAtFirstMove = -1;
    auto held = std::make_shared<HeldMirror>();
    dependencies.trashOperation = [&](const QString& path) {
        int none = -1;
        lookedAtFirstMove.compare_exchange_strong(none, held->looked.load());
        return ResultTrash::trashItem(path);
    };
    HistoryStore store(dependencies);
    store.setMirror(held);
    waitForLoad(store);

    ASSERT_TRUE(store.deleteItems({store.items().front().id}, QStringLiteral("label")));
    held->release.set_value();
    waitForRemovals(store);
    store.waitForReadableCopies();

    EXPECT_LT(lookedAtFirstMove.load(), count);
    EXPECT_GT(lookedAtFirstMove.load(), 0);
    // Every item left was looked at once; the one deleted perhaps before.
    EXPECT_GE(held->looked.load(), count - 1);
    EXPECT_LE(held->looked.load(), count + 1);
    QDir(home + QStringLiteral("/sliced")).removeRecursively();
}

TEST_F(HistoryStoreLoading, MissingFolderGivesAnEmptyLibraryAndTimingsThatDisagreeAreDropped)
{
    EXPECT_TRUE(HistoryStore::loadItems(home + "/nowhere").empty());

    HistoryItem edited = item("A", 0);
    edited.segments = {HistorySegment{0, 1, QStringLiteral("something else")}};
    stored(edited);
    const auto store = loadedStore();
    ASSERT_EQ(store->items().size(), 1u);
    EXPECT_TRUE(store->items()[0].segments.empty());
    EXPECT_TRUE(readFile(historyfile::filePath(directory, edited.id)).contains("something else"))
        << "the normalised form reaches the disk only with the next save";
}

TEST_F(HistoryStoreLoading, AMissingLibraryFolderIsCreatedForTheUserAlone)
{
    QDir(directory).removeRecursively();
    const auto store = loadedStore();
    EXPECT_EQ(QFileInfo(directory).permissions() & 0x0777,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

TEST_F(HistoryStoreLoading, ItemsAddedOrEditedDuringTheFirstLoadSurviveIt)
{
    HistoryItem onDisk = stored(item("on disk", 3600));
    const HistoryItem other = stored(item("other", 7200));
    auto store = startStore(dependencies());
    ASSERT_TRUE(store->isLoading());

    // The producer saves a new result, and an edit replaces a record, while the folder is read.
    const HistoryItem fresh = item("fresh", 0);
    store->insertAtFront(fresh);
    onDisk.text = QStringLiteral("edited while loading");
    store->insertAtFront(onDisk);

    waitForLoad(*store);
    EXPECT_EQ(names(*store), (QStringList{"fresh", "on disk", "other"}));
    EXPECT_EQ(store->items()[1].text, QStringLiteral("edited while loading"));
    EXPECT_FALSE(store->deleteItems({}, {})) << "no ids";
}

TEST_F(HistoryStoreLoading, FailedSaveIsReportedLoggedAndPublishedInTheInterfaceLanguage)
{
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("ru"));
    const auto store = loadedStore();
    // The folder is gone and a file stands in its place: every write fails.
    QDir(directory).removeRecursively();
    writeFile(directory, "not a folder");

    EXPECT_FALSE(store->save(item("Interview", 0)));
    EXPECT_EQ(store->lastSaveErrorText(), QStringLiteral("Не удалось сохранить этот элемент в истории."));
    EXPECT_TRUE(loggedLines().contains(QStringLiteral("HistoryStore: не удалось сохранить Interview: ")));

    QFile::remove(directory);
    QDir().mkpath(directory);
    const HistoryItem later = item("Later", 0);
    EXPECT_TRUE(store->save(later));
    EXPECT_TRUE(store->storedFileMatches(later));
    EXPECT_TRUE(store->lastSaveError().has_value()) << "a successful save leaves the message";
}

TEST_F(HistoryStoreLoading, UpdateNormalisesWritesAndHandsTheFolderToTheMirror)
{
    HistoryItem first = item("first", 10, QStringLiteral("Channel"));
    first.segments = {HistorySegment{0, 1, first.text}};
    stored(first);
    stored(item("second", 20, QStringLiteral("Channel")));
    stored(item("loose", 30));
    const auto store = loadedStore();

    first.text = QStringLiteral("Hello, there");
    store->update(first);
    EXPECT_TRUE(store->items()[0].segments.empty());
    EXPECT_EQ(historyfile::readItemFile(historyfile::filePath(directory, first.id)).text, QStringLiteral("Hello, there"));
    store->update(store->items()[2]);
    store->update(item("unknown", 0));
    EXPECT_EQ(mirror->calls(), (QStringList{"mirror.update(first,2)", "mirror.update(loose,0)"}));
}

TEST_F(HistoryStoreLoading, AFailedUpdateLeavesTheListedItemAndItsReadableCopyAsTheyWere)
{
    const HistoryItem original = stored(item("Interview", 10, QStringLiteral("Channel")));
    const auto store = loadedStore();
    QSignalSpy listChanged(store.get(), &HistoryStore::itemsChanged);
    // The folder is gone and a file stands in its place: every write fails.
    QDir(directory).removeRecursively();
    writeFile(directory, "not a folder");

    HistoryItem edited = original;
    edited.text = QStringLiteral("never written");
    EXPECT_FALSE(store->update(edited));
    EXPECT_EQ(store->items()[0], original);
    EXPECT_TRUE(listChanged.isEmpty());
    EXPECT_TRUE(mirror->calls().isEmpty());
    EXPECT_TRUE(store->lastSaveError().has_value());

    QFile::remove(directory);
    QDir().mkpath(directory);
    EXPECT_TRUE(store->update(edited));
    EXPECT_EQ(store->items()[0].text, QStringLiteral("never written"));
    EXPECT_FALSE(store->update(item("unknown", 0)));
}

} // namespace
} // namespace qm::test
