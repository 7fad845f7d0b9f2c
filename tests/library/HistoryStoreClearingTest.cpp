// SPDX-License-Identifier: GPL-3.0-or-later
// Clearing the library and pruning it: the undo of a clear-all works on the
// store's worker and makes later removals wait, the labels count their
// results, a dictation that cannot be erased is kept, a library without a
// mirror or with a foreign aggregate, and the retention rule.
#include "HistoryStoreDeletion.h"

#include "core/settings/SettingsKeys.h"
#include "library/FileError.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"

#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <sys/wait.h>

namespace qm::test {
namespace {

// The readable mirror, counting the calls it gets on the main thread and off it.
class ThreadCountingMirror final : public TranscriptMirror {
public:
    // Wraps the fixture's mirror, so the real work is still done and its files can be checked; the
    // wrapper adds nothing but the counts.
    explicit ThreadCountingMirror(std::shared_ptr<TranscriptMirror> mirror) : m_mirror(std::move(mirror)) {}
    std::optional<QString> fileURL(const HistoryItem& item, const QString& root) override
    {
        count();
        return m_mirror->fileURL(item, root);
    }
    void update(const HistoryItem& item, const std::vector<HistoryItem>& folderItems) override
    {
        count();
        m_mirror->update(item, folderItems);
    }
    bool aggregateMatches(const QString& path, const QString& channelName) override
    {
        count();
        return m_mirror->aggregateMatches(path, channelName);
    }
    void rebuildChannelAggregate(const QString& name, const std::vector<HistoryItem>& items, const QString& root) override
    {
        count();
        m_mirror->rebuildChannelAggregate(name, items, root);
    }
    QString aggregatePath(const QString& channelName, const QString& root) override
    {
        count();
        return m_mirror->aggregatePath(channelName, root);
    }

    // Off at first, so that the calls made by the load and by the clearing do not count. The three
    // fields are atomic because the worker may touch them while the test's thread reads or sets
    // them.
    std::atomic<bool> counting{false};
    std::atomic<int> onMainThread{0};
    std::atomic<int> onWorker{0};

private:
    // Called first in each override, so a call counts for the thread it arrives on even if the
    // wrapped mirror then throws.
    void count()
    {
        if (counting)
            ++(QThread::currentThread() == m_mainThread ? onMainThread : onWorker);
    }

    std::shared_ptr<TranscriptMirror> m_mirror;
    // Taken when the object is made, so it has to be made on the main thread or the two counts
    // would be swapped.
    const QThread* m_mainThread = QThread::currentThread();
};

// Undoing the clearing of a library (records, readable copies, timed segments
// and a channel's aggregate) does its file work on the store's worker: the
// records are listed only once they are back, and the readable mirror is
// never asked anything on the main thread meanwhile. How long a large
// library takes, and the main thread's longest stall, are measured by the
// library clear benchmark.
TEST_F(HistoryStoreDeletion, UndoOfAClearAllPutsItsFilesBackOnTheWorker)
{
    constexpr int itemCount = 40;
    for (int i = 0; i < itemCount; ++i) {
        // Every fourth talk, ten of the forty, joins the "Talks" channel of the fixture, so the
        // undo has an aggregate to rebuild. The ages start at 600 seconds, which places the talks
        // after the fixture's own results in the newest-first list.
        HistoryItem talk = item(QStringLiteral("talk %1").arg(i), 600 + i, i % 4 == 0 ? std::optional(QStringLiteral("Talks")) : std::nullopt);
        QStringList parts;
        for (int s = 0; s < 8; ++s) {
            parts.append(QStringLiteral("part %1 of talk %2").arg(s).arg(i));
            std::vector<HistoryWord> words;
            // Each word carries its leading blank, so the words joined together read as the
            // segment's text.
            for (const QString& word : parts.back().split(QLatin1Char(' ')))
                words.push_back(HistoryWord{QLatin1Char(' ') + word, float(s), float(s) + 0.5f});
            talk.segments.push_back(HistorySegment{float(s), float(s + 1), parts.back(), std::nullopt, words});
        }
        talk.text = parts.join(QLatin1Char(' '));
        // The record and its readable copy must be on disk before the store starts, since the load
        // is what brings them into the list.
        writeFile(recordOf(talk), historyfile::encode(talk, false));
        writeFile(readableOf(talk), talk.text.toUtf8());
    }
    const auto store = loadedStore();
    const auto counted = std::make_shared<ThreadCountingMirror>(mirror);
    store->setMirror(counted);
    const std::vector<HistoryItem> before = store->items();
    // Makes sure the last talk came through the load with its timed segments; without them the
    // comparison after the undo would prove much less.
    ASSERT_FALSE(before.back().segments.empty());
    store->clearAll();
    waitForRemovals(*store);
    ASSERT_EQ(store->itemCount(), 0);
    EXPECT_EQ(QDir(trash + "/files/" + QFileInfo(directory).fileName()).entryList(QDir::Files).size(), qsizetype(before.size()))
        << "the records went to the Trash as one entry";
    // Each move keeps the identity of the file it moved, read before the
    // move (a rename keeps it): a file put back by hand counts as restored.
    ASSERT_TRUE(store->pendingUndo().has_value());
    const std::vector<ResultTrash::Move>& moves = store->pendingUndo()->movedFiles;
    // Two moves for each result, its readable copy and its record: 44 results, the forty talks and
    // the fixture's four, give 88. The aggregate set aside is not among them.
    ASSERT_EQ(moves.size(), 2 * before.size());
    for (const ResultTrash::Move& move : moves)
        EXPECT_EQ(move.identity, FileIdentity::of(move.trashed)) << move.trashed.toStdString();
    // Puts one file back behind the store's back. The undo then finds nothing at the trashed path
    // and has to recognise the file at its old place by its identity, instead of reporting a
    // failure.
    ASSERT_EQ(std::rename(QFile::encodeName(moves[1].trashed), QFile::encodeName(moves[1].original)), 0);

    // Counting runs from just before the undo until its end, so both counts below belong to the
    // undo alone.
    counted->counting = true;
    store->undoLastDelete();
    EXPECT_TRUE(store->isUndoing());
    EXPECT_EQ(store->itemCount(), 0) << "the records are listed only once the worker has put them back";
    // The undo has only been started at this point. Nothing about its result may be checked before
    // this wait is over.
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isUndoing()));
    counted->counting = false;

    EXPECT_EQ(store->items(), before);
    EXPECT_FALSE(store->pendingUndo().has_value());
    EXPECT_FALSE(store->lastSaveError().has_value());
    // The old aggregate stays in the Trash because the undo writes a new one from the records and
    // does not move the old file back.
    EXPECT_EQ(trashEntries("files"), QStringList{"_All videos.txt"}) << "only the aggregate set aside stays";
    EXPECT_TRUE(QFileInfo::exists(readableOf(before.back())));
    EXPECT_EQ(counted->onMainThread.load(), 0) << "the main thread did the undo's mirror work";
    EXPECT_GE(counted->onWorker.load(), 1) << "the channel's aggregate is rebuilt as the records go back";
}

// While an undo puts files back, a removal waits for it to end (its records are
// not listed yet), and a second undo is the same undo: nothing is restored twice.
TEST_F(HistoryStoreDeletion, RemovalsAndUndoWaitForARunningUndo)
{
    const auto store = loadedStore();
    ASSERT_TRUE(removeAndWait(*store, {loose.id}, QStringLiteral("label")));
    store->undoLastDelete();
    // Called while the first undo is still running. If it started another one, that would find its
    // files already moved and leave an error, which is checked below.
    store->undoLastDelete();
    // A removal asked for during the undo is turned down at once with false; it is not queued for
    // later.
    EXPECT_FALSE(store->deleteItems({channel[0].id}, QStringLiteral("label")));
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isUndoing()));
    EXPECT_EQ(names(*store), (QStringList{"loose", "one", "two", "three"}));
    EXPECT_FALSE(store->lastSaveError().has_value());
    // The same removal goes through after the undo has ended, so the refusal above came from the
    // running undo and from nothing else.
    EXPECT_TRUE(removeAndWait(*store, {channel[0].id}, QStringLiteral("label")));
}

TEST_F(HistoryStoreDeletion, FolderAndClearAllLabelsCountTheirResults)
{
    // Spanish shows both the translated label and the two number forms: "3 elementos" for the
    // channel, "1 elemento" for the single result left afterwards.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("es"));
    const auto store = loadedStore();
    store->deleteFolder(*channel[0].folderID);
    waitForRemovals(*store);
    ASSERT_TRUE(store->pendingUndo().has_value());
    EXPECT_EQ(store->pendingUndo()->label, QStringLiteral("Eliminado «Talks» · 3 elementos"));
    EXPECT_EQ(names(*store), QStringList{"loose"});
    // No result belongs to this new ID, so nothing is removed and the earlier undo has to stay on
    // offer with its label.
    store->deleteFolder(QUuid::createUuid());
    EXPECT_EQ(store->pendingUndo()->label, QStringLiteral("Eliminado «Talks» · 3 elementos"));
    store->clearAll();
    waitForRemovals(*store);
    // The new removal takes the place of the folder's undo; one step is on offer at a time.
    EXPECT_EQ(store->pendingUndo()->label, QStringLiteral("Todo el historial borrado · 1 elemento"));
    EXPECT_TRUE(store->items().empty());
}

TEST_F(HistoryStoreDeletion, DictationThatCannotBeErasedIsKeptAndReported)
{
    HistoryItem kept = item("kept", 5);
    kept.sourceType = HistorySource::dictation;
    HistoryItem erased = item("erased", 6);
    erased.sourceType = HistorySource::dictation;
    stored(kept);
    stored(erased);
    // Set to true beforehand, so that reading false at the end shows that the incomplete purge
    // itself cleared the mark.
    SettingsKeys::didPurgeLegacyDictations.write(UserDefaults::standard(), true);
    auto given = dependencies();
    // Dictations are erased through this operation, not moved through the trash operation. It
    // fails for one record and really removes the others, so a single purge shows both outcomes.
    given.removeItem = [&](const QString& path) {
        if (path == recordOf(kept))
            throw FileError(FileError::Kind::fileWriteNoPermission);
        QFile::remove(path);
    };
    const auto store = loadedStore(given);
    EXPECT_EQ(store->purgeDictations(false), 1);
    EXPECT_TRUE(names(*store).contains("kept"));
    EXPECT_FALSE(names(*store).contains("erased"));
    EXPECT_FALSE(QFileInfo::exists(recordOf(erased)));
    EXPECT_FALSE(SettingsKeys::didPurgeLegacyDictations.read());
    EXPECT_EQ(store->lastSaveErrorText(), QStringLiteral("Could not remove 1 old dictation. It was kept in the Library; "
                                                     "check disk permissions and try again."));
    EXPECT_FALSE(store->pendingUndo().has_value()) << "no undo was offered";
    // The log names the result by its ID in capitals without braces, not by its title.
    EXPECT_TRUE(loggedLines().contains(QStringLiteral("HistoryStore: legacy dictation purge kept ")
        + kept.id.toString(QUuid::WithoutBraces).toUpper()));
}

TEST_F(HistoryStoreDeletion, WithoutAMirrorThereAreNoCopiesAndNoAggregates)
{
    const auto store = loadedStore();
    // The mirror is taken away after the load. From here on the store has no way to find readable
    // copies, so it must leave them and the aggregate exactly as they are.
    store->setMirror(nullptr);
    const QByteArray aggregateBefore = readFile(aggregate);
    ASSERT_TRUE(removeAndWait(*store, {channel[0].id}, QStringLiteral("label")));
    EXPECT_EQ(trashEntries("files").size(), 1) << "the record only";
    EXPECT_TRUE(QFileInfo::exists(readableOf(channel[0])));
    EXPECT_EQ(readFile(aggregate), aggregateBefore);
    undoAndWait(*store);
    EXPECT_EQ(store->items().size(), 4u);
}

TEST_F(HistoryStoreDeletion, ForeignAggregateIsLeftAloneByDeletionAndUndo)
{
    // Another channel whose name sanitises to the same folder owns the aggregate.
    const QByteArray foreign = "Channel: Talks?\nsomething\n";
    // Written before the store starts. The header names "Talks?" and not "Talks", and that decides
    // whose aggregate it is, since both channels share the path.
    writeFile(aggregate, foreign);
    const auto store = loadedStore();

    ASSERT_TRUE(removeAndWait(*store, {channel[1].id}, QStringLiteral("label")));
    EXPECT_EQ(readFile(aggregate), foreign);
    // A removal from a channel that owns its aggregate leaves three entries, the third being the
    // old aggregate set aside.
    EXPECT_EQ(trashEntries("files").size(), 2) << "record and readable copy only";
    undoAndWait(*store);
    EXPECT_FALSE(store->lastSaveError().has_value());
    EXPECT_EQ(store->items().size(), 4u);
    EXPECT_EQ(readFile(aggregate), foreign);
    // The list of calls was emptied at the end of SetUp, so an empty list means that neither the
    // deletion nor the undo asked for a rebuild.
    EXPECT_TRUE(mirror->calls().isEmpty()) << mirror->calls().join(", ").toStdString();
    EXPECT_TRUE(loggedLines().contains(QStringLiteral("belongs to another channel")));
}

TEST_F(HistoryStoreDeletion, RetentionPrunesOnlyOlderResultsWithoutUndo)
{
    SettingsKeys::historyRetentionDays.write(UserDefaults::standard(), 30);
    // One second past the 30 days, while "recent" stays a full day inside them.
    const HistoryItem expired = stored(item("expired", 30 * 86400 + 1));
    stored(item("recent", 29 * 86400));
    const auto store = loadedStore();
    EXPECT_FALSE(names(*store).contains("expired"));
    EXPECT_TRUE(names(*store).contains("recent"));
    // The four results of the fixture and "recent".
    EXPECT_EQ(names(*store).size(), 5);
    EXPECT_FALSE(QFileInfo::exists(recordOf(expired)));
    EXPECT_FALSE(store->pendingUndo().has_value());
    EXPECT_TRUE(loggedLines().contains(QStringLiteral("HistoryStore: pruned 1 item(s) older than 30 days.")));

    // Zero days turns pruning off, so even a result 400 days old survives the next load.
    SettingsKeys::historyRetentionDays.write(UserDefaults::standard(), 0);
    stored(item("ancient", 400 * 86400));
    EXPECT_TRUE(names(*loadedStore()).contains("ancient"));
}

// One result that cannot be removed holds back none of the others, and the
// error names it; a linked readable copy holds back nothing.
TEST_F(HistoryStoreDeletion, RetentionPrunesItemByItemAndNamesTheOneHeldBack)
{
    SettingsKeys::historyRetentionDays.write(UserDefaults::standard(), 30);
    const HistoryItem stuck = stored(item("stuck", 40 * 86400));
    const HistoryItem linked = stored(item("linked", 41 * 86400));
    const HistoryItem plain = stored(item("plain", 42 * 86400));
    const QString target = home + QStringLiteral("/elsewhere/linked.txt");
    writeFile(target, "kept");
    // These results were stored without readable copies, so the place is free for a link that
    // stands in for one.
    ASSERT_TRUE(QFile::link(target, readableOf(linked)));
    auto given = dependencies();
    // Pruning moves files through the trash operation as well, although it offers no undo
    // afterwards. Failing for one record holds back exactly that result.
    given.trashOperation = [&](const QString& path) {
        if (path == recordOf(stuck))
            throw FileError(FileError::Kind::fileWriteNoPermission);
        return ResultTrash::trashItem(path);
    };
    const auto store = loadedStore(given);

    // "stuck" is the oldest one left and so comes last.
    EXPECT_EQ(names(*store), (QStringList{"loose", "one", "two", "three", "stuck"}));
    EXPECT_FALSE(QFileInfo::exists(recordOf(plain)));
    EXPECT_FALSE(QFileInfo::exists(recordOf(linked)));
    // isSymLink looks at the link itself, whereas exists() would follow it and tell about the
    // target.
    EXPECT_FALSE(QFileInfo(readableOf(linked)).isSymLink());
    EXPECT_EQ(readFile(target), "kept");
    EXPECT_TRUE(store->storedFileMatches(stuck));
    EXPECT_EQ(store->lastSaveErrorText(), QStringLiteral("“stuck” could not be deleted. It remains in the Library. Try again."));
    EXPECT_FALSE(store->pendingUndo().has_value());
    EXPECT_TRUE(loggedLines().contains(QStringLiteral("HistoryStore: pruned 2 item(s) older than 30 days.")));
}

TEST_F(HistoryStoreDeletion, RemovalWaitsForTheLoadAndAPurgeAskedForMeanwhileRunsAfterIt)
{
    HistoryItem dictation = stored(item("dictated", 5));
    dictation.sourceType = HistorySource::dictation;
    // The ID is the same, so this second write replaces the first record and the file on disk is
    // now a dictation.
    stored(dictation);
    // Starts the store without waiting, so that the next two calls meet it while it is still
    // loading.
    auto store = startStore(dependencies());
    EXPECT_FALSE(removeAndWait(*store, {loose.id}, QStringLiteral("label")));
    // Returns 0 because nothing can be purged yet, but the request is remembered and carried out
    // when the load ends. The removal above is refused for good and would have to be asked for
    // again.
    EXPECT_EQ(store->purgeDictations(false), 0);
    waitForLoad(*store);
    EXPECT_FALSE(names(*store).contains("dictated"));
    EXPECT_FALSE(QFileInfo::exists(recordOf(dictation)));
    ASSERT_TRUE(store->pendingUndo().has_value());
    // A purge erases the records instead of moving them to the Trash. The undo has no files to
    // bring back and must write the record afresh from the result it kept in memory.
    EXPECT_TRUE(store->pendingUndo()->movedFiles.empty());

    undoAndWait(*store);
    EXPECT_TRUE(names(*store).contains("dictated"));
    EXPECT_TRUE(store->storedFileMatches(dictation));
}

} // namespace
} // namespace qm::test
