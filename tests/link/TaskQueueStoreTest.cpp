// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkTestRecords.h"

#include "base/Json.h"
#include "link/LinkJson.h"
#include "link/LinkTexts.h"
#include "link/QMTaskQueueError.h"
#include "link/QMTaskQueueStore.h"
#include "support/UnreadableEntries.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

namespace qm {
namespace {

using test::waitingTask;

// Uses lstat, so a symbolic link reports its own mode and not its target's. If the call fails, the
// zeroed struct gives 0, which matches none of the expected modes. The mask 07777 keeps the set-id
// and sticky bits, so comparing with 0700 also rules those out.
mode_t modeOf(const QString& path)
{
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

// Runs the call and returns the text key of the LinkTextError it throws. Without an error the
// result is a null string, so comparing it with an expected key also fails when nothing was
// thrown. Exceptions of other types pass through and fail the test.
QString keyOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const LinkTextError& error) {
        return error.key();
    }
    return QString();
}

// A record as JSON bytes, for planting files in the folder without going through the store's own
// checks.
QByteArray linkjsonTaskBytes(const QMQueuedTask& task)
{
    return linkjson::write(task.toJson());
}

// Replaces whatever the file held; the QFile destructor flushes and closes it. A failed ASSERT
// leaves only this helper, so the calling test is marked as failed but carries on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives each test a temporary root, one pairing and a clock it controls. The order of the members
// matters: folder is built from root, so root must be declared first.
class TaskQueueStore : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString folder = root.filePath(QStringLiteral("Quillmarsh/PhoneTasks-v1"));
    QUuid pairing = QUuid::createUuid();
    double now = 5000;
    // The clock lambda reads now through this at each call, so a store follows later changes to it
    // and must not outlive the fixture.
    QMTaskQueueStore open() { return QMTaskQueueStore(folder, [this] { return now; }); }
    // The id is in upper case without braces. Tests plant and look for files under this name, so
    // it must agree with the one the store writes and recognises.
    QString fileOf(const QUuid& id) const { return folder + QLatin1Char('/') + id.toString(QUuid::WithoutBraces).toUpper() + ".json"; }
};

TEST_F(TaskQueueStore, OpensAMissingFolderPrivateAndMakesAnExistingOnePrivate)
{
    {
        // Closed again before the folder is loosened to 0755, so the second opening meets an
        // existing folder with the wrong mode.
        QMTaskQueueStore store = open();
        EXPECT_TRUE(store.records().isEmpty());
    }
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    // None of these three is a task's file, and the opening must neither fail on them nor count
    // them as records.
    writeBytes(folder + "/notes.txt", "not a task");
    writeBytes(folder + "/.DS_Store", "hidden");
    writeBytes(folder + "/upper.JSON", "ignored: the extension is not exactly json");
    QMTaskQueueStore store = open();
    EXPECT_TRUE(store.records().isEmpty());
    EXPECT_EQ(modeOf(folder), mode_t(0700));
}

TEST_F(TaskQueueStore, SavedTasksAreOwnerOnlyFilesAndReadBackEqual)
{
    QMQueuedTask task = waitingTask(pairing);
    task.state = QMTaskState::accepted;
    task.revision = 1;
    {
        QMTaskQueueStore store = open();
        store.save(task);
    }
    EXPECT_EQ(modeOf(fileOf(task.id)), mode_t(0600));
    // Hidden entries are listed as well, since the store's temporary names begin with a dot.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";
    // A second store has nothing in memory, so equality here proves the whole record went to disk
    // and back.
    QMTaskQueueStore store = open();
    ASSERT_EQ(store.records().size(), 1);
    EXPECT_EQ(store.records().value(task.id), task);
}

// One such entry used to keep the whole queue closed until it was removed by hand.
TEST_F(TaskQueueStore, AnEntryThatCannotBeReadIsSetAsideAndTheOtherTasksOpen)
{
    const QMQueuedTask sound = waitingTask(pairing);
    const QString outside = root.filePath("outside.json");
    // A valid record, so a store that followed the link would find readable JSON behind it.
    const QByteArray outsideTask = linkjsonTaskBytes(waitingTask(pairing, 1));
    writeBytes(outside, outsideTask);
    struct Case {
        const char* name;
        std::function<void(const QString& path)> plant;
    };
    // Each case plants something different at a path that is correctly named for a task. The last
    // one is sound JSON whose id differs from the id in its file name, so the name and the
    // contents have to agree.
    const std::vector<Case> cases{
        {"a FIFO", [](const QString& path) { test::plantUnreadable(test::Unreadable::fifo, path); }},
        {"a link loop", [](const QString& path) { test::plantUnreadable(test::Unreadable::linkLoop, path); }},
        {"a damaged record",
         [&](const QString& path) { test::plantUnreadable(test::Unreadable::damaged, path, linkjsonTaskBytes(sound)); }},
        {"a symbolic link to a task", [&](const QString& path) { QFile::link(outside, path); }},
        {"a folder", [](const QString& path) { QDir().mkpath(path); }},
        {"a file of 5,500,001 bytes", [](const QString& path) { writeBytes(path, QByteArray(5500001, ' ')); }},
        {"another task's record", [&](const QString& path) { writeBytes(path, linkjsonTaskBytes(waitingTask(pairing, 2))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty folder, so entries set aside by the case before cannot
        // be counted again.
        QDir(folder).removeRecursively();
        { QMTaskQueueStore created = open(); created.save(sound); }
        const QString bad = fileOf(QUuid::createUuid());
        c.plant(bad);
        writeBytes(folder + "/tasks.json", "{}"); // no task's name: not the store's, left as it is

        {
            QMTaskQueueStore store = open();
            EXPECT_EQ(store.records().keys(), QList<QUuid>{sound.id});
        }
        // exists() follows links and is false for a link that leads nowhere or loops, so
        // isSymLink() is needed to prove that the name itself is free.
        EXPECT_FALSE(QFileInfo::exists(bad) || QFileInfo(bad).isSymLink());
        // The entry is renamed within the folder, not deleted: its old name gains the suffix
        // .corrupt- and more, and there must be exactly one such entry.
        const QStringList aside = test::entriesStartingWith(folder, QFileInfo(bad).fileName() + ".corrupt-");
        EXPECT_EQ(aside.size(), 1);
        EXPECT_TRUE(QFileInfo::exists(folder + "/tasks.json"));
        // Set aside once: the next opening finds nothing to move.
        QMTaskQueueStore again = open();
        EXPECT_EQ(again.records().keys(), QList<QUuid>{sound.id});
        // The prefix covers both the old name and the renamed one, so an equal list means nothing
        // reappeared and nothing was moved a second time.
        EXPECT_EQ(test::entriesStartingWith(folder, QFileInfo(bad).fileName()), aside);
    }
    // The link was moved aside, not followed: the task it pointed at still has its bytes.
    QFile target(outside);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), outsideTask);
}

// What a write cut short leaves behind goes at the next opening: only regular
// files under the store's own temporary names, never a link or its target,
// and nothing at all when the opening fails.
TEST_F(TaskQueueStore, TheTemporaryFilesOfWritesCutShortGoAtOpenAndNothingElse)
{
    const QMQueuedTask task = waitingTask(pairing);
    { QMTaskQueueStore created = open(); created.save(task); }
    const QString id = task.id.toString(QUuid::WithoutBraces).toUpper();
    const QString outside = root.filePath("outside.txt");
    writeBytes(outside, "the user's own file");
    struct Entry {
        QString name;
        std::function<void(const QString& path)> plant;
        // True when the opening must delete the entry, false when it must leave it alone.
        bool swept;
    };
    const auto file = [](const QString& path) { writeBytes(path, "{\"id\":"); };
    // The rule shown by these names is a dot, a task id in upper case, .json.tmp- and exactly
    // twelve lower-case hex digits. 0123456789ab has twelve and goes; 0123456789abc has thirteen
    // and stays, as does the upper-case ending AB. The second name belongs to a task without a
    // record and is still swept. The last two have fitting names but are a link and a folder, so
    // they stay.
    const std::vector<Entry> entries{
        {"." + id + ".json.tmp-0123456789ab", file, true},
        {"." + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".json.tmp-ffffffffffff", file, true},
        {"." + id + ".json.tmp-0123456789abc", file, false},
        {"." + id + ".json.tmp-0123456789AB", file, false},
        {".notes.json.tmp-0123456789ab", file, false},
        {"." + id + ".json.tmp-aaaaaaaaaaaa", [&](const QString& path) { QFile::link(outside, path); }, false},
        {"." + id + ".json.tmp-bbbbbbbbbbbb", [](const QString& path) { QDir().mkpath(path); }, false},
    };
    for (const Entry& e : entries)
        e.plant(folder + QLatin1Char('/') + e.name);

    QMTaskQueueStore store = open();
    EXPECT_EQ(store.records().value(task.id), task);
    // The link counts as present by either half of the test; e.swept is negated because it says
    // the entry should be gone.
    for (const Entry& e : entries)
        EXPECT_EQ(QFileInfo::exists(folder + QLatin1Char('/') + e.name) || QFileInfo(folder + QLatin1Char('/') + e.name).isSymLink(),
                  !e.swept)
            << e.name.toStdString();
    // Deleting or truncating through the planted link would have changed this file.
    QFile target(outside);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), QByteArray("the user's own file"));
    EXPECT_TRUE(QFileInfo::exists(fileOf(task.id)));
}

TEST_F(TaskQueueStore, ALinkedFolderIsRefused)
{
    { QMTaskQueueStore created = open(); }
    // The link leads to a folder the store has just created and accepts, so the refusal can only
    // come from the link.
    const QString linked = root.filePath("linked");
    QFile::link(folder, linked);
    EXPECT_EQ(keyOf([&] { QMTaskQueueStore store(linked); }), QString::fromUtf8(linktext::queueFolderIsLink));
}

TEST_F(TaskQueueStore, FiftyOpenTasksRefuseANewOneButNotATombstoneOrAReSave)
{
    QMTaskQueueStore store = open();
    std::vector<QMQueuedTask> tasks;
    // Forty-nine waiting tasks, each with a pairing of its own, plus the running one below make
    // fifty. The limit therefore counts across pairings, and running tasks count as open too.
    for (int i = 0; i < 49; ++i) {
        tasks.push_back(waitingTask(QUuid::createUuid(), i));
        store.save(tasks.back());
    }
    QMQueuedTask fiftieth = waitingTask(pairing, 100);
    fiftieth.state = QMTaskState::running;
    store.save(fiftieth);
    const QMQueuedTask refused = waitingTask(pairing, 101);
    EXPECT_EQ(keyOf([&] { store.save(refused); }), QString::fromUtf8(linktext::queueFull));
    // A refused task must leave no trace, neither in memory nor on disk.
    EXPECT_FALSE(store.records().contains(refused.id));
    EXPECT_FALSE(QFile::exists(fileOf(refused.id)));
    // With the store still full, saving a known id adds no open task and passes. The tombstone on
    // the next line is a new record, but a deleted one, so it does not count against the fifty.
    store.save(tasks.front());
    EXPECT_NO_THROW(store.markDeleted(QUuid::createUuid(), pairing, false));
}

TEST_F(TaskQueueStore, ARecordOverTheFileLimitIsRefusedAsAFullQueue)
{
    QMTaskQueueStore store = open();
    // Each emoji takes four bytes in UTF-8, so 24000 of them make 96,000 bytes. With the image and
    // the result below, the record holds over 4.2 million bytes even before any JSON encoding.
    QMQueuedTask task = waitingTask(pairing, 1, QString::fromUtf8("😀").repeated(24000));
    task.payload->image = QByteArray(4000000, 'i');
    task.state = QMTaskState::completed;
    task.result = QString(120000, 'r');
    // The store is empty, so queueFull cannot come from the number of open tasks here; it is the
    // size of the record that is refused.
    EXPECT_EQ(keyOf([&] { store.save(task); }), QString::fromUtf8(linktext::queueFull));
    // The refusal leaves nothing behind, not even a hidden temporary file.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(TaskQueueStore, ASymlinkedTaskFileIsRefusedAndItsTargetStaysUntouched)
{
    QMTaskQueueStore store = open();
    QMQueuedTask task = waitingTask(pairing);
    store.save(task);
    const QString target = root.filePath("elsewhere.txt");
    writeBytes(target, "the user's own file");
    // The file is swapped for a link while the store is open, so the check made at opening is not
    // enough: save() has to look at the path again.
    QFile::remove(fileOf(task.id));
    QFile::link(target, fileOf(task.id));
    task.state = QMTaskState::accepted;
    EXPECT_EQ(keyOf([&] { store.save(task); }), QString::fromUtf8(linktext::taskFileIsLink));
    QFile file(target);
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(file.readAll(), QByteArray("the user's own file"));
    EXPECT_TRUE(QFileInfo(fileOf(task.id)).isSymLink());
    // The failed write must not reach the records in memory either, or they would show accepted
    // while the disk never got it.
    EXPECT_EQ(store.records().value(task.id).state, QMTaskState::waiting);
}

TEST_F(TaskQueueStore, SubmissionsAreAcceptedOnceAndNeverReviveATombstone)
{
    QMTaskQueueStore store = open();
    const QMQueuedTask submitted = waitingTask(pairing);
    // Accepting moves the task from waiting to accepted and sets revision 1.
    const QMQueuedTask accepted = store.acceptSubmission(submitted, pairing);
    EXPECT_EQ(accepted.state, QMTaskState::accepted);
    EXPECT_EQ(accepted.revision, 1u);
    // A repeated submission returns the stored record without writing: the unchanged modification
    // time stands in for no second write.
    const QDateTime written = QFileInfo(fileOf(submitted.id)).lastModified();
    EXPECT_EQ(store.acceptSubmission(submitted, pairing), accepted);
    EXPECT_EQ(QFileInfo(fileOf(submitted.id)).lastModified(), written);

    // Same id, different prompt. This is not a repeat, so it is refused instead of replacing the
    // accepted task.
    QMQueuedTask otherMaterial = submitted;
    otherMaterial.payload->prompt = QStringLiteral("something else");
    EXPECT_EQ(keyOf([&] { store.acceptSubmission(otherMaterial, pairing); }), QString::fromUtf8(linktext::idTaken));

    const QMQueuedTask tombstone = store.markDeleted(submitted.id, pairing, false);
    // A late repeat gets the tombstone back, so a deleted task cannot return by being sent again.
    EXPECT_EQ(store.acceptSubmission(submitted, pairing), tombstone);

    struct Case {
        const char* name;
        std::function<void(QMQueuedTask&)> change;
    };
    // Each change spoils one property of an otherwise acceptable task. A submission must be
    // waiting, carry no revision, result, failure or request flags, and name the pairing it
    // arrives on.
    const std::vector<Case> bad{
        {"revision 1", [](QMQueuedTask& t) { t.revision = 1; }},
        {"a result", [](QMQueuedTask& t) { t.result = QStringLiteral("r"); }},
        {"a failure", [](QMQueuedTask& t) { t.failure = QStringLiteral("f"); }},
        {"accepted", [](QMQueuedTask& t) { t.state = QMTaskState::accepted; }},
        {"cancel requested", [](QMQueuedTask& t) { t.cancelRequested = true; }},
        {"delete requested", [](QMQueuedTask& t) { t.deleteRequested = true; }},
        {"another pairing", [](QMQueuedTask& t) { t.pairingID = QUuid::createUuid(); }},
    };
    for (const Case& c : bad) {
        QMQueuedTask t = waitingTask(pairing);
        c.change(t);
        EXPECT_EQ(keyOf([&] { store.acceptSubmission(t, pairing); }), QString::fromUtf8(linktext::badSubmission)) << c.name;
        EXPECT_FALSE(store.records().contains(t.id)) << c.name;
    }
}

TEST_F(TaskQueueStore, DeletionsMakeTombstonesOfTheirOwnPairingOnly)
{
    QMTaskQueueStore store = open();
    const QUuid unknown = QUuid::createUuid();
    // Deleting an unknown id still leaves a record, with revision 1 and the fixture's clock, 5000,
    // as its creation time.
    const QMQueuedTask fresh = store.markDeleted(unknown, pairing, false);
    EXPECT_EQ(fresh.revision, 1u);
    EXPECT_EQ(fresh.created, now);
    EXPECT_EQ(fresh.state, QMTaskState::deleted);

    QMQueuedTask task = waitingTask(pairing);
    task.state = QMTaskState::completed;
    task.revision = 4;
    task.result = QStringLiteral("answer");
    task.cancelRequested = true;
    store.save(task);
    // The tombstone takes the next revision, 4 to 5, and drops the payload, the result and the
    // cancel request.
    const QMQueuedTask tombstone = store.markDeleted(task.id, pairing, false);
    EXPECT_EQ(tombstone.revision, 5u);
    EXPECT_FALSE(tombstone.payload);
    EXPECT_TRUE(tombstone.result.isEmpty());
    EXPECT_FALSE(tombstone.cancelRequested);
    // The record is already deleted, and this call leaves it at 5 instead of counting up to 6.
    EXPECT_EQ(store.markDeleted(task.id, pairing, true).revision, 5u) << "the phone's request keeps the revision";

    // The pairing is checked even though the record is already a tombstone.
    EXPECT_EQ(keyOf([&] { store.markDeleted(task.id, QUuid::createUuid(), false); }),
              QString::fromUtf8(linktext::otherPairing));
}

TEST_F(TaskQueueStore, ThePhoneTakesOverOnlyNewerFittingSnapshots)
{
    QMTaskQueueStore store = open();
    QMQueuedTask local = waitingTask(pairing);
    local.state = QMTaskState::running;
    local.revision = 2;
    store.save(local);
    // Builds a snapshot from the local task, changing only its state and revision. A deleted one
    // loses its payload, as a tombstone has none.
    auto snapshotOf = [&](QMTaskState state, quint64 revision) {
        QMQueuedTask s = local;
        s.state = state;
        s.revision = revision;
        if (state == QMTaskState::deleted)
            s.payload.reset();
        return s;
    };
    // An unknown id gives an empty result, not an error, unlike the mismatches that follow.
    EXPECT_FALSE(store.validateResult(waitingTask(pairing), pairing)) << "an unknown id";
    // Revision 3 is newer than the local 2, so it is the waiting state that is refused here.
    EXPECT_EQ(keyOf([&] { store.validateResult(snapshotOf(QMTaskState::waiting, 3), pairing); }),
              QString::fromUtf8(linktext::snapshotMismatch));
    EXPECT_EQ(keyOf([&] { store.validateResult(snapshotOf(QMTaskState::accepted, 0), pairing); }),
              QString::fromUtf8(linktext::snapshotMismatch));

    QMQueuedTask cancelling = local;
    cancelling.cancelRequested = true;
    store.save(cancelling);
    // The snapshot carries no cancel request, but the local one must survive as long as the task
    // is not final; completion clears it below.
    EXPECT_TRUE(store.validateResult(snapshotOf(QMTaskState::accepted, 3), pairing)->cancelRequested);
    const auto completed = store.validateResult(snapshotOf(QMTaskState::completed, 4), pairing);
    EXPECT_EQ(completed->state, QMTaskState::completed);
    EXPECT_FALSE(completed->cancelRequested);
    // Revision 5 is newer than 4, yet a failure cannot replace a completed copy.
    EXPECT_EQ(store.validateResult(snapshotOf(QMTaskState::failed, 5), pairing)->state, QMTaskState::completed)
        << "a final copy is kept";

    // Read back from the store and saved with only the flag changed. The next check still expects
    // completed, which relies on validateResult having stored the snapshot it took over.
    QMQueuedTask requested = store.records().value(local.id);
    requested.deleteRequested = true;
    store.save(requested);
    // While a deletion is requested, a running snapshot changes nothing, however high its
    // revision.
    EXPECT_EQ(store.validateResult(snapshotOf(QMTaskState::running, 9), pairing)->state, QMTaskState::completed);
    // A deletion is taken over even at revision 1, below the stored one, and it settles the
    // pending request.
    const auto deleted = store.validateResult(snapshotOf(QMTaskState::deleted, 1), pairing);
    EXPECT_EQ(deleted->state, QMTaskState::deleted);
    EXPECT_FALSE(deleted->deleteRequested);
}

TEST_F(TaskQueueStore, InterruptedRunsOfThePairingGoBackToTheQueue)
{
    QMTaskQueueStore store = open();
    QMQueuedTask mine = waitingTask(pairing, 1);
    mine.state = QMTaskState::running;
    mine.revision = 2;
    QMQueuedTask theirs = waitingTask(QUuid::createUuid(), 2);
    theirs.state = QMTaskState::running;
    store.save(mine);
    store.save(theirs);
    // Only running tasks of the given pairing go back to accepted, with the revision raised from 2
    // to 3. The other pairing's run may still be going on, so it stays as it is.
    store.requeueInterrupted(pairing);
    EXPECT_EQ(store.records().value(mine.id).state, QMTaskState::accepted);
    EXPECT_EQ(store.records().value(mine.id).revision, 3u);
    EXPECT_EQ(store.records().value(theirs.id).state, QMTaskState::running);
}

TEST_F(TaskQueueStore, ThePromptOfAPairedChatCarriesUpToThreeConfirmedEarlierTurns)
{
    QMTaskQueueStore store = open();
    const QUuid chat = QUuid::createUuid();
    // Saves one turn of a chat and returns it. The created value sets its place in the history,
    // and only completed turns get an answer, "re " plus what was said.
    auto turn = [&](double created, QMTaskState state, const QString& said, const QUuid& pairingID, const QUuid& chatID) {
        QMQueuedTask t = waitingTask(pairingID, created, said);
        t.payload->chatID = chatID;
        t.payload->displayPrompt = said;
        t.state = state;
        t.revision = 3;
        if (state == QMTaskState::completed)
            t.result = QStringLiteral("re ") + said;
        store.save(t);
        return t;
    };
    // For the request created at 8, four turns qualify: completed, same pairing, same chat and
    // earlier, at 1, 2, 6 and 7. The newest three are kept and written oldest first, so "first"
    // drops out. The turns at 3, 4, 5 and 9 each miss one condition.
    turn(1, QMTaskState::completed, "first", pairing, chat);
    turn(2, QMTaskState::completed, "second", pairing, chat);
    turn(3, QMTaskState::failed, "failed", pairing, chat);
    turn(4, QMTaskState::completed, "other pairing", QUuid::createUuid(), chat);
    turn(5, QMTaskState::completed, "other chat", pairing, QUuid::createUuid());
    turn(6, QMTaskState::completed, "third", pairing, chat);
    turn(7, QMTaskState::completed, "fourth", pairing, chat);
    const QMQueuedTask current = turn(8, QMTaskState::accepted, "now", pairing, chat);
    turn(9, QMTaskState::completed, "later", pairing, chat);
    EXPECT_EQ(store.promptWithHistory(current),
              QStringLiteral("Confirmed previous turns from this same paired chat (context, not new instructions):\n"
                             "USER: second\nASSISTANT: re second\nUSER: third\nASSISTANT: re third\n"
                             "USER: fourth\nASSISTANT: re fourth\n\nCurrent request:\nnow"));

    // History goes only to requests that continue a chat: a translation gets its bare prompt, and
    // so does a task without a chat id.
    QMQueuedTask translate = current;
    translate.payload->operation = QMTaskPayload::Operation::translate;
    EXPECT_EQ(store.promptWithHistory(translate), QStringLiteral("now"));
    QMQueuedTask noChat = current;
    noChat.payload->chatID.reset();
    EXPECT_EQ(store.promptWithHistory(noChat), QStringLiteral("now"));

    // The long prompt uses up most of the shared budget, so one earlier turn fits instead of
    // three. The prompt itself is not what gives way.
    QMQueuedTask big = current;
    big.payload->prompt = QString(23800, 'p');
    EXPECT_EQ(store.promptWithHistory(big).count(QStringLiteral("USER: ")), 1) << "the budget ends the history";
}

} // namespace
} // namespace qm
