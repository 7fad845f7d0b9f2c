// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryStoreDeletion.h"

#include "library/FileError.h"
#include "library/LibraryRemoval.h"
#include "library/PendingAggregates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::test {
namespace {

// The readable mirror as a test's own mirror passes it on; each test's mirror
// changes what it needs.
class ForwardingMirror : public TranscriptMirror {
public:
    // Passes on the five calls overridden below. A virtual method that is not among them, such as
    // copyCandidates or isCopyOf, runs as TranscriptMirror defines it and does not reach the
    // wrapped mirror; a test that needs it has to override it.
    explicit ForwardingMirror(std::shared_ptr<TranscriptMirror> mirror) : m_mirror(std::move(mirror)) {}
    std::optional<QString> fileURL(const HistoryItem& item, const QString& root) override
    {
        return m_mirror->fileURL(item, root);
    }
    void update(const HistoryItem& item, const std::vector<HistoryItem>& folderItems) override
    {
        m_mirror->update(item, folderItems);
    }
    bool aggregateMatches(const QString& path, const QString& channelName) override
    {
        return m_mirror->aggregateMatches(path, channelName);
    }
    void rebuildChannelAggregate(const QString& name, const std::vector<HistoryItem>& items, const QString& root) override
    {
        m_mirror->rebuildChannelAggregate(name, items, root);
    }
    QString aggregatePath(const QString& channelName, const QString& root) override
    {
        return m_mirror->aggregatePath(channelName, root);
    }

private:
    std::shared_ptr<TranscriptMirror> m_mirror;
};

// The readable mirror, but the process dies (as under kill -9) where it would
// write a channel's aggregate: after a removal has moved the old one to the
// Trash, or after an undo has put the records back.
class DyingMirror final : public ForwardingMirror {
public:
    using ForwardingMirror::ForwardingMirror;
    // _exit runs no destructors and no exit handlers, so nothing is tidied up, just as after a
    // kill. The status 9 lets the parent tell this end from the child's normal one with 0.
    void rebuildChannelAggregate(const QString&, const std::vector<HistoryItem>&, const QString&) override { ::_exit(9); }
};

// A killed removal used to leave the channel without its aggregate for good,
// and so did a killed undo of one that had emptied the channel.
TEST_F(HistoryStoreDeletion, TheNextStartRebuildsAnAggregateAKilledRemovalOrUndoLeftMissing)
{
    enum class Killed { removal, undo };
    for (const Killed killed : {Killed::removal, Killed::undo}) {
        SCOPED_TRACE(killed == Killed::removal ? "removal" : "undo");
        // The first pass leaves the folders half changed, so each pass begins with a fresh
        // channel.
        SetUpChannelAgain();
        LibraryRemoval::Tools tools{directory, mirrorRoot, mirror, {}, ResultTrash::trashItem, FileIdentity::systemFileStat};
        // The child does the removal itself, without a store. A store is opened in the parent only
        // after the child has ended, and it then plays the part of the next start.
        const pid_t child = ::fork();
        if (child == 0) {
            LibraryRemoval::Request request;
            if (killed == Killed::removal) {
                // Two results remain in the channel, so the removal has to rebuild the aggregate,
                // and the mirror dies at that step with the old one already in the Trash.
                request.removed = {channel[0]};
                request.remaining = {channel[1], channel[2]};
                tools.mirror = std::make_shared<DyingMirror>(mirror);
                LibraryRemoval::run(request, tools);
            } else {
                // Removing the whole channel leaves nothing to rebuild, so this run can finish
                // with the ordinary mirror. The dying one is put in just for the undo, which must
                // write the aggregate again.
                request.removed = channel;
                const LibraryRemoval::Outcome removed = LibraryRemoval::run(request, tools);
                tools.mirror = std::make_shared<DyingMirror>(mirror);
                LibraryRemoval::undo({channel, removed.undoMoves, {}}, tools);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Status 9 proves that the child got as far as the rebuild. A 0 would mean that it never
        // asked for one, and the rest of the test would prove nothing.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "status " << status;
        ASSERT_FALSE(QFileInfo::exists(aggregate));

        const auto store = loadedStore();
        // The load gives the list of results; the aggregate may be written after it, so the file
        // is read only after this second wait.
        store->waitForReadableCopies();
        const QStringList expected = killed == Killed::removal ? QStringList{"two", "three"} : QStringList{"one", "two", "three"};
        EXPECT_EQ(readFile(aggregate), (QStringList{FakeTranscriptMirror::header("Talks")} + expected).join('\n').toUtf8() + '\n');
        // The note of unfinished aggregates has to go once they are written, or a later start
        // would take the work as still open.
        EXPECT_FALSE(QFileInfo::exists(directory + '/' + QString::fromLatin1(PendingAggregates::fileName)));
    }
}

TEST_F(HistoryStoreDeletion, DeletingOneOfAChannelTrashesItsFilesAndRebuildsTheAggregateAndUndoPutsItBack)
{
    const auto store = loadedStore();
    const QStringList before = names(*store);
    const QByteArray oldAggregate = readFile(aggregate);
    // A reference into the fixture's list, which keeps the result at hand for comparison after the
    // store has dropped it.
    const HistoryItem& two = channel[1];

    ASSERT_TRUE(removeAndWait(*store, {two.id}, QStringLiteral("Deleted “two”")));
    EXPECT_EQ(names(*store), (QStringList{"loose", "one", "three"}));
    EXPECT_FALSE(QFileInfo::exists(recordOf(two)));
    EXPECT_FALSE(QFileInfo::exists(readableOf(two)));
    EXPECT_EQ(trashEntries("files").size(), 3) << "record, readable copy and the old aggregate";
    EXPECT_EQ(readFile(aggregate), "Channel: Talks\none\nthree\n");
    ASSERT_TRUE(store->pendingUndo().has_value());
    EXPECT_EQ(store->pendingUndo()->label, QStringLiteral("Deleted “two”"));
    // Three files went to the Trash, but undo gets just the record and the readable copy. It
    // writes the aggregate anew from the listed results, so bringing back the old file as well
    // would clash with it.
    EXPECT_EQ(store->pendingUndo()->movedFiles.size(), 2u) << "the old aggregate is not put back by undo";
    EXPECT_FALSE(store->lastSaveError().has_value());

    undoAndWait(*store);
    EXPECT_EQ(names(*store), before);
    EXPECT_TRUE(store->storedFileMatches(two));
    EXPECT_EQ(readFile(readableOf(two)), two.text.toUtf8());
    // The result returns to its place between the others, not to the end of the list.
    EXPECT_EQ(readFile(aggregate), "Channel: Talks\none\ntwo\nthree\n");
    // The Trash keeps a .trashinfo file beside each entry. One left behind after a restore would
    // describe a file that is no longer there.
    EXPECT_EQ(trashEntries("info"), QStringList{"_All videos.txt.trashinfo"}) << "restored files leave no info behind";
    EXPECT_NE(oldAggregate, QByteArray());
    EXPECT_FALSE(store->pendingUndo().has_value());
}

TEST_F(HistoryStoreDeletion, DeletingTheLastOfAChannelLeavesNoAggregateAndUndoWritesItAfresh)
{
    const auto store = loadedStore();
    QList<QUuid> ids;
    for (const HistoryItem& result : channel)
        ids.append(result.id);
    // Done after the load, so the store still lists the result and holds its content. That is what
    // lets undo write a record that was never moved to the Trash.
    QFile::remove(recordOf(channel[0])); // a missing record file is skipped
    ASSERT_TRUE(removeAndWait(*store, ids, QStringLiteral("label")));
    // The old aggregate is set aside as usual, but with no result left in the channel none is
    // written in its place.
    EXPECT_FALSE(QFileInfo::exists(aggregate));
    EXPECT_EQ(names(*store), QStringList{"loose"});

    undoAndWait(*store);
    EXPECT_EQ(names(*store), (QStringList{"loose", "one", "two", "three"}));
    EXPECT_TRUE(store->storedFileMatches(channel[0])) << "undo writes the missing record back";
    EXPECT_EQ(readFile(aggregate), "Channel: Talks\none\ntwo\nthree\n");
}

TEST_F(HistoryStoreDeletion, FailedMoveOrRebuildLosesNothingAndNamesTheItemHeldBack)
{
    struct Case {
        const char* label;
        int failingCall; // the trash operation's call that fails; 0 for none
        bool failRebuild;
        const char* error;
    };
    // The calls run in a fixed order: the aggregate first, then the copy of "one", then its
    // record. Failing the third call therefore leaves two files already in the Trash that have to
    // come back. In the other case every move works and the rebuild after them fails, so the error
    // can name no single result.
    const Case cases[] = {
        {"the first result's record cannot be moved", 3, false,
            "“one” could not be deleted. It remains in the Library. Try again."},
        {"rebuild fails", 0, true, "The results could not be deleted. They remain in the Library. Try again."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Counted afresh in each pass, since the number of the failing call is reckoned from the
        // start of one removal.
        int calls = 0;
        auto given = dependencies();
        given.trashOperation = [&](const QString& path) {
            if (++calls == c.failingCall)
                throw FileError(FileError::Kind::fileWriteUnknown);
            return ResultTrash::trashItem(path);
        };
        // The fixture's mirror is shared by both passes, so the flag is cleared again at the end
        // of the loop.
        mirror->failRebuild = c.failRebuild;
        const auto store = loadedStore(given);
        const auto itemsBefore = store->items();
        const QByteArray aggregateBefore = readFile(aggregate);

        EXPECT_FALSE(removeAndWait(*store, {channel[0].id, channel[2].id}, QStringLiteral("label")));
        EXPECT_EQ(store->lastSaveErrorText(), QString::fromUtf8(c.error));
        // "three" had no trouble of its own, yet it stays listed too: a removal that fails this
        // way leaves the list as it was.
        EXPECT_EQ(store->items(), itemsBefore);
        EXPECT_FALSE(store->pendingUndo().has_value());
        for (const HistoryItem& result : channel) {
            EXPECT_TRUE(store->storedFileMatches(result));
            EXPECT_EQ(readFile(readableOf(result)), result.text.toUtf8());
        }
        // The same bytes as before, so the aggregate was put back or left alone and not written
        // for a shorter list.
        EXPECT_EQ(readFile(aggregate), aggregateBefore);
        EXPECT_TRUE(trashEntries("files").isEmpty());
        mirror->failRebuild = false;
    }
}

// The Trash refuses links; a linked readable copy must not hold back any of
// the removals, and what it points at must stay as it was.
TEST_F(HistoryStoreDeletion, LinkedReadableCopyIsUnlinkedAndWhatItPointsAtIsLeftAlone)
{
    struct Case {
        const char* label;
        std::function<void(HistoryStore&)> remove;
    };
    // The three ways to remove a result from the library. Each has to cope with the link by
    // itself, so each gets a pass of its own.
    const Case cases[] = {
        {"delete", [&](HistoryStore& store) { store.deleteItems({channel[1].id}, QStringLiteral("label")); }},
        {"delete folder", [&](HistoryStore& store) { store.deleteFolder(*channel[1].folderID); }},
        {"clear all", [&](HistoryStore& store) { store.clearAll(); }},
    };
    const QString target = home + QStringLiteral("/elsewhere/notes.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The pass before has moved and restored these files and taken the link away, so the
        // records and copies are all written again.
        for (const HistoryItem& result : channel)
            stored(result, true);
        stored(loose, true);
        writeFile(target, "the user's own notes");
        // A link cannot be made where a file already exists, so the real copy has to go first.
        QFile::remove(readableOf(channel[1]));
        ASSERT_TRUE(QFile::link(target, readableOf(channel[1])));
        const auto store = loadedStore();

        c.remove(*store);
        waitForRemovals(*store);
        EXPECT_FALSE(store->lastSaveError().has_value()) << store->lastSaveErrorText().toStdString();
        EXPECT_FALSE(names(*store).contains("two"));
        // isSymLink judges the link itself. exists() would follow it to the user's notes, which
        // are meant to be still there.
        EXPECT_FALSE(QFileInfo(readableOf(channel[1])).isSymLink()) << "the link itself is gone";
        EXPECT_FALSE(QFileInfo::exists(recordOf(channel[1])));
        EXPECT_EQ(readFile(target), "the user's own notes");
        ASSERT_TRUE(store->pendingUndo().has_value());
        undoAndWait(*store);
        EXPECT_TRUE(names(*store).contains("two")) << "undo writes the record back";
    }
}

// A record read under another name than "<ID>.json" (a copy, a sync tool's
// conflict file) goes with its item, or the item comes back at the next start.
TEST_F(HistoryStoreDeletion, RecordsUnderOtherNamesGoWithTheirItem)
{
    // Record files are named after the ID in capitals and without braces; the two other names
    // start with it but do not end right after it.
    const QString id = loose.id.toString(QUuid::WithoutBraces).toUpper();
    for (const QString& name : {id + QStringLiteral(" (copy).json"), id + QStringLiteral(".sync-conflict-20250301.json")}) {
        SCOPED_TRACE(name.toStdString());
        stored(loose);
        // An exact copy, so the ID inside the file still ties it to the result even though the
        // name does not fit.
        QFile::copy(recordOf(loose), directory + QLatin1Char('/') + name);
        const auto store = loadedStore();

        ASSERT_TRUE(removeAndWait(*store, {loose.id}, QStringLiteral("label")));
        EXPECT_FALSE(QFileInfo::exists(directory + QLatin1Char('/') + name));
        // Reads the folder again without the store, as a new start would. The store's own list
        // would not show a leftover file.
        const auto reloaded = HistoryStore::loadItems(directory);
        EXPECT_TRUE(std::none_of(reloaded.begin(), reloaded.end(), [&](const HistoryItem& item) { return item.id == loose.id; }))
            << "the deleted item would come back at the next start";

        undoAndWait(*store);
        EXPECT_TRUE(QFileInfo::exists(directory + QLatin1Char('/') + name)) << "undo puts every record back";
        EXPECT_TRUE(names(*store).contains("loose"));
        // Undo has brought the extra file back. It must go before the next pass, which would
        // otherwise begin with two extra records.
        QFile::remove(directory + QLatin1Char('/') + name);
    }
}

TEST_F(HistoryStoreDeletion, RollbackThatFailsKeepsTheMovesForUndoToRetry)
{
    int calls = 0;
    auto given = dependencies();
    given.trashOperation = [&](const QString& path) {
        // As above, the aggregate and the readable copy have already gone to the Trash when the
        // record's turn comes as the third call.
        if (++calls == 3) {
            writeFile(readableOf(channel[0]), "written meanwhile"); // blocks putting the copy back
            throw FileError(FileError::Kind::fileWriteUnknown);
        }
        return ResultTrash::trashItem(path);
    };
    const auto store = loadedStore(given);
    const auto itemsBefore = store->items();

    EXPECT_FALSE(removeAndWait(*store, {channel[0].id}, QStringLiteral("label")));
    // The record never moved, so the result is still in the library although its readable copy now
    // lies in the Trash.
    EXPECT_EQ(store->items(), itemsBefore);
    EXPECT_EQ(store->lastSaveErrorText(),
        QStringLiteral("Some files could not be restored automatically. Check the Trash before trying again."));
    ASSERT_TRUE(store->pendingUndo().has_value());
    EXPECT_EQ(store->pendingUndo()->label, QStringLiteral("Deletion needs recovery"));
    // After a removal that goes through, the aggregate is not among the moves because a new one
    // has been written. Here it never came to that, so the old one is still needed and must be
    // kept for undo.
    ASSERT_EQ(store->pendingUndo()->movedFiles.size(), 2u) << "the aggregate and the readable copy";

    // Undo fails while the copy's place is taken, keeps its record, and succeeds once it is free.
    undoAndWait(*store);
    EXPECT_EQ(store->lastSaveErrorText(),
        QStringLiteral("Some results could not be restored. Your files remain in the Trash; try Undo again."));
    EXPECT_TRUE(store->pendingUndo().has_value());
    EXPECT_EQ(store->items().size(), itemsBefore.size());
    // The file written meanwhile is not overwritten by undo; it has to be taken away before the
    // copy can return.
    QFile::remove(readableOf(channel[0]));
    undoAndWait(*store);
    EXPECT_FALSE(store->pendingUndo().has_value());
    EXPECT_FALSE(store->lastSaveError().has_value());
    EXPECT_EQ(readFile(readableOf(channel[0])), channel[0].text.toUtf8());
    // The list is the same as before the removal, so the two undos have not added the result a
    // second time.
    EXPECT_EQ(store->items(), itemsBefore);
}

TEST_F(HistoryStoreDeletion, UndoAfterTheTrashWasEmptiedKeepsTheUndoAndListsOnlyVerifiedRecords)
{
    const auto store = loadedStore();
    ASSERT_TRUE(removeAndWait(*store, {loose.id}, QStringLiteral("label")));
    // The record was moved, and now the moved file is gone. This differs from a record that was
    // missing before the removal: undo expects a file here and reports its loss instead of writing
    // the record from memory.
    QDir(trash).removeRecursively();
    undoAndWait(*store);
    EXPECT_EQ(store->lastSaveErrorText(),
        QStringLiteral("Some results could not be restored. Your files remain in the Trash; try Undo again."));
    EXPECT_TRUE(store->pendingUndo().has_value());
    // The store lists a restored result only if its record is on disk, so the list never shows one
    // that would vanish at the next start.
    EXPECT_FALSE(names(*store).contains("loose"));
}

// A mirror whose items each offer a file that is not theirs before their own
// readable copy; only the own one is proved, on whatever thread asks, and
// every proof is noted.
class ProvingMirror final : public ForwardingMirror {
public:
    using ForwardingMirror::ForwardingMirror;
    static QString foreignPath(const HistoryItem& item, const QString& root)
    {
        return FakeTranscriptMirror::readablePath(item, root).replace(QStringLiteral(".txt"), QStringLiteral(" (other).txt"));
    }
    // The lists come in the order of the items, one for each. The foreign file stands first, so a
    // removal that took the first candidate without asking would move the wrong file.
    std::vector<QStringList> copyCandidates(const std::vector<HistoryItem>& items, const QString& root) override
    {
        std::vector<QStringList> candidates;
        for (const HistoryItem& item : items)
            candidates.push_back({foreignPath(item, root), FakeTranscriptMirror::readablePath(item, root)});
        return candidates;
    }
    // The item is noted whatever the answer, so proved() means that it has been asked about. The
    // lock is needed because proofs may run on several threads while a move is asking proved().
    bool isCopyOf(const HistoryItem& item, const QString& path) override
    {
        const std::lock_guard lock(m_lock);
        m_proved.insert(item.id);
        return !path.endsWith(QStringLiteral(" (other).txt"));
    }
    bool proved(const QUuid& id)
    {
        const std::lock_guard lock(m_lock);
        return m_proved.contains(id);
    }

private:
    std::mutex m_lock;
    QSet<QUuid> m_proved;
};

// A removal of many items moves the first items' files while the later
// items' copies are still being proved: each item's files must still be
// those proved for it, moved in library order (its copy, then its record,
// so a kill leaves at most one item half removed), and a file that is not
// the item's stays, whether the files go one by one or in sets.
TEST_F(HistoryStoreDeletion, ALargeRemovalMovesEachItemsProvedFilesInLibraryOrderWhileLaterCopiesAreProved)
{
    // One by one, each file goes through the move operation and can be recorded. In sets, whole
    // groups of files are moved together, and the result is judged by what lies in the Trash.
    for (const bool inSets : {false, true}) {
        SCOPED_TRACE(inSets ? "in sets" : "one by one");
        SetUpChannelAgain();
        std::vector<HistoryItem> items;
        // The 300 items are meant to keep the proving busy while the first moves are under way.
        // Every third one, 100 in all, belongs to "Talks", so both the channel's folder and the
        // place for loose results are involved.
        for (int i = 0; i < 300; ++i) {
            const auto folder = i % 3 == 0 ? std::optional<QString>(QStringLiteral("Talks")) : std::nullopt;
            items.push_back(stored(item(QStringLiteral("item %1").arg(i), 1000 + i, folder), true));
            writeFile(ProvingMirror::foreignPath(items.back(), mirrorRoot), "not ours");
        }
        const auto proving = std::make_shared<ProvingMirror>(mirror);
        QStringList moved;
        std::vector<QUuid> movedUnproved;
        // Leads from either path of an item back to its ID. A path not found here belongs to the
        // aggregate and is left out of the recorded order.
        QHash<QString, QUuid> owners;
        for (const HistoryItem& each : items) {
            owners.insert(recordOf(each), each.id);
            owners.insert(readableOf(each), each.id);
        }
        // Asks at the very moment of the move whether the item has been proved. Asked after the
        // run, the answer would be yes for each of them and show nothing about the order.
        const auto recording = [&](const QString& path) {
            if (owners.contains(path)) { // not the aggregate set aside
                moved.append(path);
                if (!proving->proved(owners.value(path)))
                    movedUnproved.push_back(owners.value(path));
            }
            return ResultTrash::trashItem(path);
        };
        // The set mode gets the plain trash function in place of the recording one, so moved stays
        // empty there and the order is checked in the other mode only.
        LibraryRemoval::Tools tools{directory, mirrorRoot, proving, {},
            inSets ? ResultTrash::MoveOperation(ResultTrash::trashItem) : recording, FileIdentity::systemFileStat, inSets};
        LibraryRemoval::Request request;
        request.removed = items;
        // The fixture's channel stays behind, so its aggregate is set aside and rebuilt during the
        // run.
        request.remaining = channel;

        const LibraryRemoval::Outcome outcome = LibraryRemoval::run(request, tools);
        ASSERT_EQ(outcome.removed.size(), items.size());
        EXPECT_TRUE(outcome.kept.empty());
        // 600 moves, a copy and a record for each of the 300 items. This holds for sets too: a set
        // is one entry in the Trash, but undo still gets a move for each file.
        EXPECT_EQ(outcome.undoMoves.size(), 2 * items.size());
        for (const HistoryItem& each : items) {
            EXPECT_FALSE(QFileInfo::exists(recordOf(each))) << each.sourceName.toStdString();
            EXPECT_FALSE(QFileInfo::exists(readableOf(each))) << each.sourceName.toStdString();
            EXPECT_EQ(readFile(ProvingMirror::foreignPath(each, mirrorRoot)), "not ours") << each.sourceName.toStdString();
        }
        if (!inSets) {
            // The expected order takes the items as they were given, each with its copy before its
            // record. An item stopped halfway then still has its record and stays in the library.
            QStringList inOrder;
            for (const HistoryItem& each : items)
                inOrder << readableOf(each) << recordOf(each);
            EXPECT_EQ(moved.join('\n').toStdString(), inOrder.join('\n').toStdString());
            EXPECT_TRUE(movedUnproved.empty()) << movedUnproved.size() << " items moved before their copy was proved";
        } else {
            QStringList entries = trashEntries("files");
            entries.sort();
            // The sort goes by character code: capitals first, then the underscore, then small
            // letters, which is why "History" and "history" stand at opposite ends.
            EXPECT_EQ(entries, (QStringList{"History", "Talks", "_All videos.txt", "history"}))
                << "one set per folder, and the aggregate set aside on its own";
        }

        // The last list holds the results that stayed in the library, which undo needs beside the
        // restored ones to write the aggregate. It was empty in the killed undo above, where the
        // whole channel had gone.
        const LibraryRemoval::UndoOutcome undone = LibraryRemoval::undo({items, outcome.undoMoves, channel}, tools);
        EXPECT_TRUE(undone.restored);
        for (const HistoryItem& each : items) {
            // Read from disk without a store, so each record must really be back with its content
            // and not merely be listed.
            EXPECT_TRUE(historyfile::storedFileMatches(directory, each)) << each.sourceName.toStdString();
            EXPECT_EQ(readFile(readableOf(each)), each.text.toUtf8()) << each.sourceName.toStdString();
        }
    }
}

} // namespace
} // namespace qm::test
