// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkHarness.h"
#include "link/LinkTestRecords.h"

#include "link/LinkJson.h"
#include "link/LinkTexts.h"
#include "link/QMLinkError.h"
#include "link/QMTaskQueueStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qm {
namespace {

using Kind = QMLinkMessage::Kind;
using test::LinkPair;

// phoneTextOf takes the QString made here and gives the wording that the phone receives, so a test
// can expect either the key or the phone's text.
QString key(const char* text)
{
    return QString::fromUtf8(text);
}

// Two paired ends with a task queue each. computerRecord() reads what this computer has stored,
// link.phoneRecords() the phone's copy, which changes when a message has arrived and therefore has
// to be waited for.
class LinkTasks : public ::testing::Test {
protected:
    void SetUp() override { link.pair(); }

    // Needs a credential, so it must not be called after unpair(), which removes it.
    QUuid pairing() const { return link.computer.credential()->id; }
    QMQueuedTask computerRecord(const QUuid& id) const { return link.computerRecords().value(id); }

    // Hands a task over from the phone and waits until this computer runs it.
    QMQueuedTask submitAndStart()
    {
        // The engine must be idle beforehand, since a call already in the list would end the wait
        // too early. On return the task is running at revision 2, and the messages of its start
        // have been cleared so that a later awaitAtPhone() finds new ones.
        const QMQueuedTask task = test::waitingTask(pairing(), link.clock.now());
        link.phone.submitTask(task);
        EXPECT_TRUE(QM_PUMP_UNTIL(!link.engine.calls.empty()));
        link.settle();
        link.toPhone.clear();
        return task;
    }

    void sendFromPhone(Kind kind, const QUuid& request, const QString& text = QString(),
                       std::optional<QMQueuedTask> task = std::nullopt)
    {
        // The message is built by hand and does not pass through the phone's own queue, so tests
        // can send duplicates, odd revisions and ids the phone does not know. The clock's time
        // keeps it fresh.
        QMLinkMessage message = QMLinkMessage::make(kind, QUuid(), link.clock.now());
        message.request = request;
        message.text = text;
        message.task = std::move(task);
        // Cleared before sending, or awaitAtPhone() could pick up an older message of the same
        // kind.
        link.toPhone.clear();
        link.phone.sendToPeer(message);
    }

    LinkPair link;
};

// Each change of state raises the revision by one: accepted at 1, running at 2, completed at 3.
// The other tests count on from these numbers.
TEST_F(LinkTasks, ASubmittedTaskRunsOnThisComputerAndItsAnswerReachesThePhone)
{
    const QMQueuedTask task = submitAndStart();
    EXPECT_EQ(computerRecord(task.id).state, QMTaskState::running);
    EXPECT_EQ(computerRecord(task.id).revision, 2u);
    EXPECT_EQ(link.engine.calls.front().prompt, task.payload->prompt);
    link.engine.answer(QStringLiteral("Madrid"));
    ASSERT_TRUE(QM_PUMP_UNTIL(link.phoneRecords().value(task.id).state == QMTaskState::completed));
    EXPECT_EQ(link.phoneRecords().value(task.id).result, QStringLiteral("Madrid"));
    EXPECT_EQ(computerRecord(task.id).revision, 3u);
    EXPECT_FALSE(link.computer.taskWorkerRunning());
}

// A phone that missed the reply may send its task again. The same content gets the stored record
// back, without a second file or a second run. Different content under the same id is refused, so
// an id cannot change its meaning.
TEST_F(LinkTasks, ADuplicateSubmissionIsStoredOnceAndAnsweredWithTheCurrentRecord)
{
    const QMQueuedTask task = submitAndStart();
    sendFromPhone(Kind::taskSubmit, task.id, QString(), task);
    const auto snapshot = link.awaitAtPhone(Kind::taskSnapshot);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->task->state, QMTaskState::running);
    EXPECT_EQ(link.computerRecords().size(), 1);
    EXPECT_EQ(QDir(link.computer.taskQueue()->folder()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(link.engine.calls.size(), 1u);

    QMQueuedTask other = task;
    other.payload->prompt = QStringLiteral("another question");
    sendFromPhone(Kind::taskSubmit, task.id, QString(), other);
    const auto rejected = link.awaitAtPhone(Kind::taskRejected);
    ASSERT_TRUE(rejected);
    EXPECT_EQ(rejected->text, phoneTextOf(key(linktext::idTaken)));
}

// The query's text is the revision the phone already holds. An equal one saves sending the record,
// and anything else brings the full record, so a phone with a wrong number catches up.
TEST_F(LinkTasks, AQueryForTheCurrentRevisionIsAnsweredUnchangedAndAnyOtherWithTheRecord)
{
    QMQueuedTask stored = test::waitingTask(pairing(), link.clock.now());
    stored.state = QMTaskState::completed;
    stored.revision = 7;
    stored.result = QStringLiteral("done");
    test::storeTask(link.computer, stored);
    // The text is read as a number and not compared letter by letter, so "+7" counts as 7.
    for (const QString& text : {QStringLiteral("7"), QStringLiteral("+7")}) {
        sendFromPhone(Kind::taskQuery, stored.id, text);
        EXPECT_TRUE(link.awaitAtPhone(Kind::taskUnchanged)) << text.toStdString();
    }
    // One below, one above, no number, nothing, and a number too large to hold. Unreadable text is
    // no error, it is simply not the current revision.
    for (const QString& text : {QStringLiteral("6"), QStringLiteral("8"), QStringLiteral("x"), QString(),
                                QStringLiteral("99999999999999999999999")}) {
        sendFromPhone(Kind::taskQuery, stored.id, text);
        const auto snapshot = link.awaitAtPhone(Kind::taskSnapshot);
        ASSERT_TRUE(snapshot) << text.toStdString();
        EXPECT_EQ(snapshot->task->revision, 7u);
    }
    sendFromPhone(Kind::taskQuery, QUuid::createUuid(), QStringLiteral("1"));
    const auto rejected = link.awaitAtPhone(Kind::taskRejected);
    ASSERT_TRUE(rejected);
    EXPECT_EQ(rejected->text, phoneTextOf(key(linktext::taskNotFound)));
    // Asking about an unknown id must not create a record for it.
    EXPECT_EQ(link.computerRecords().size(), 1);
}

// The cancellation takes the running task from revision 2 to 3 and asks the engine to stop. When
// the engine answers all the same, the record stays cancelled at 3, and the end of the run does no
// more than free the worker.
TEST_F(LinkTasks, ACancelFromThePhoneStopsTheRunOnceAndTheRunsLaterEndChangesNothing)
{
    const QMQueuedTask task = submitAndStart();
    sendFromPhone(Kind::taskCancel, task.id);
    const auto snapshot = link.awaitAtPhone(Kind::taskSnapshot, task.id);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->task->state, QMTaskState::cancelled);
    EXPECT_EQ(snapshot->task->revision, 3u);
    EXPECT_TRUE(link.engine.calls.front().stop.stop_requested());
    link.engine.answer(QStringLiteral("late answer"));
    link.settle();
    EXPECT_EQ(computerRecord(task.id).state, QMTaskState::cancelled);
    EXPECT_EQ(computerRecord(task.id).revision, 3u);
    EXPECT_FALSE(link.computer.taskWorkerRunning());

    // An unknown id with the phone's waiting copy is stored cancelled; without one, a tombstone.
    const QMQueuedTask unseen = test::waitingTask(pairing(), link.clock.now());
    // The cancellation may overtake the submission. With the copy attached the computer can store
    // the task itself, cancelled at revision 2. Without it only the id is known, so the record is
    // marked deleted at revision 1.
    sendFromPhone(Kind::taskCancel, unseen.id, QString(), unseen);
    ASSERT_TRUE(link.awaitAtPhone(Kind::taskSnapshot, unseen.id));
    EXPECT_EQ(computerRecord(unseen.id).state, QMTaskState::cancelled);
    EXPECT_EQ(computerRecord(unseen.id).revision, 2u);
    const QUuid unknown = QUuid::createUuid();
    sendFromPhone(Kind::taskCancel, unknown);
    ASSERT_TRUE(link.awaitAtPhone(Kind::taskSnapshot, unknown));
    EXPECT_EQ(computerRecord(unknown).state, QMTaskState::deleted);
    EXPECT_EQ(computerRecord(unknown).revision, 1u);
}

// The record is placed straight into the computer's store under a random pairing id. The phone
// gets a refusal, the computer shows the problem in its queue status, and the task stays as it
// was.
TEST_F(LinkTasks, ADeletionOfAnotherPairingsTaskIsRejected)
{
    QMQueuedTask foreign = test::waitingTask(QUuid::createUuid(), link.clock.now());
    test::storeTask(link.computer, foreign);
    sendFromPhone(Kind::taskDelete, foreign.id);
    const auto rejected = link.awaitAtPhone(Kind::taskRejected);
    ASSERT_TRUE(rejected);
    EXPECT_EQ(rejected->text, QStringLiteral("Задача принадлежит другому сопряжению."));
    EXPECT_EQ(link.computer.queueStatus().queueProblem(), key(linktext::otherPairing));
    EXPECT_EQ(computerRecord(foreign.id).state, QMTaskState::waiting);
}

// The pause interrupts the run without failing it: accepted at 1, running at 2, back to accepted
// at 3. The answer that still arrives is dropped and no failure text is left behind.
TEST_F(LinkTasks, PausingDuringARunPutsTheTaskBackTwoRevisionsAfterItsAcceptance)
{
    const QMQueuedTask task = submitAndStart();
    link.computer.setProcessingPaused(true);
    // The setting is written to the defaults as soon as it changes.
    EXPECT_EQ(link.computerDefaults.value(QStringLiteral("phoneLink.processingPaused")), QJsonValue(true));
    link.engine.answer(QStringLiteral("answer after the pause"));
    link.settle();
    EXPECT_EQ(computerRecord(task.id).state, QMTaskState::accepted);
    EXPECT_EQ(computerRecord(task.id).revision, 3u);
    EXPECT_TRUE(computerRecord(task.id).failure.isEmpty());
    EXPECT_TRUE(link.engine.calls.empty()) << "nothing starts while paused";

    // Ending the pause is enough to start the waiting task, now at revision 4. The phone does not
    // have to send it again.
    link.computer.setProcessingPaused(false);
    link.settle();
    ASSERT_EQ(link.engine.calls.size(), 1u);
    EXPECT_EQ(computerRecord(task.id).revision, 4u);
}

TEST_F(LinkTasks, AnswersAreKeptExactlyOrRefusedWhenBlankOrTooLarge)
{
    struct Case {
        QString answer;
        QMTaskState state;
    };
    // 2 spaces, 119996 letters and 2 line breaks make exactly 120000 characters, the longest
    // answer accepted here. The blanks at both ends would show any trimming.
    const QString exact = QStringLiteral("  ") + QString(119996, 'a') + QStringLiteral("\n\n");
    const std::vector<Case> cases{{exact, QMTaskState::completed},
                                  {QString(120001, 'a'), QMTaskState::failed},
                                  {QStringLiteral(" \n\t "), QMTaskState::failed}};
    // The rounds share one link, so each run must have ended before the next begins. Too long and
    // blank answers fail with the same text; nothing is cut to fit.
    for (const Case& c : cases) {
        const QMQueuedTask task = submitAndStart();
        link.engine.answer(c.answer);
        link.settle();
        const QMQueuedTask record = computerRecord(task.id);
        EXPECT_EQ(record.state, c.state) << c.answer.size();
        if (c.state == QMTaskState::completed)
            EXPECT_EQ(record.result, c.answer);
        else
            EXPECT_EQ(record.failure, phoneTextOf(key(linktext::incompleteAnswer)));
    }
    // An engine that throws gets another text than an unusable answer, and the exception's own
    // wording does not enter the record.
    const QMQueuedTask failing = submitAndStart();
    link.engine.fail(std::make_exception_ptr(std::runtime_error("engine crashed")));
    link.settle();
    EXPECT_EQ(computerRecord(failing.id).failure, phoneTextOf(key(linktext::queuedTaskFailed)));
}

// The engine serves one run at a time. The task is stored as accepted while the live request runs,
// and has to start by itself when that request ends, as nothing else would wake it.
TEST_F(LinkTasks, ALiveRequestAndAQueuedTaskNeverRunTogether)
{
    bool answered = false;
    link.phone.requestAnswer(QStringLiteral("live"), QString(), std::nullopt,
                             [&](std::optional<QString>, std::exception_ptr) { answered = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(link.engine.calls.size() == 1));
    const QMQueuedTask task = test::waitingTask(pairing(), link.clock.now());
    link.phone.submitTask(task);
    ASSERT_TRUE(QM_PUMP_UNTIL(computerRecord(task.id).state == QMTaskState::accepted));
    EXPECT_EQ(link.engine.calls.size(), 1u);
    link.engine.answer(QStringLiteral("live answer"));
    link.settle();
    // The live call has left the list by now, so the one entry is the queued task's.
    EXPECT_EQ(link.engine.calls.size(), 1u) << "the queued task starts once the live request ended";
    EXPECT_EQ(computerRecord(task.id).state, QMTaskState::running);
    ASSERT_TRUE(QM_PUMP_UNTIL(answered));
}

// A record still marked running when the computer starts belongs to a run that no longer exists.
// It goes back to accepted and is run again, so the question is not lost.
TEST(LinkTaskRecovery, ATaskLeftRunningAtExitIsAcceptedAgainAfterARestartAndAnswered)
{
    // Declared before both pairs and therefore destroyed after them: a QTemporaryDir removes its
    // folder when it goes.
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("PhoneTasks-v1"));
    LinkPair first(false);
    test::openTaskQueue(first.computer, folder);
    first.startComputer();
    QMQueuedTask task = test::waitingTask(first.computer.credential()->id, first.clock.now());
    task.state = QMTaskState::running;
    task.revision = 2;
    // Stored after the start, so it stays on disk as running, the way an exit in the middle of a
    // run would leave it.
    test::storeTask(first.computer, task);

    // The next run of the application: the same keyring, the same folder.
    LinkPair second(false);
    test::openTaskQueue(second.computer, folder);
    // Has to come before the start, which would otherwise make a new credential, and the task
    // would then belong to another pairing.
    second.keychain.write(QStringLiteral("peer"), *first.keychain.stored(QStringLiteral("peer")), [](auto&) {});
    second.startComputer();
    ASSERT_EQ(second.engine.calls.size(), 1u);
    EXPECT_EQ(second.computerRecords().value(task.id).revision, 4u) << "accepted at 3, running at 4";
    second.engine.answer(QStringLiteral("recovered answer"));
    second.settle();
    const QMQueuedTask done = second.computerRecords().value(task.id);
    EXPECT_EQ(done.state, QMTaskState::completed);
    EXPECT_EQ(done.result, QStringLiteral("recovered answer"));
}

// With an empty handler the task is neither started nor failed. It keeps its place until there is
// an engine to run it.
TEST(LinkTaskRecovery, WithoutAnAnswerEngineAcceptedTasksWait)
{
    LinkPair link;
    link.computer.setGenerateHandler({});
    link.startComputer();
    QMQueuedTask task = test::waitingTask(link.computer.credential()->id, link.clock.now());
    task.state = QMTaskState::accepted;
    task.revision = 1;
    test::storeTask(link.computer, task);
    // The task was stored after the first start, so this second one is what finds it in the queue.
    link.startComputer();
    EXPECT_EQ(link.computerRecords().value(task.id).state, QMTaskState::accepted);
}

TEST_F(LinkTasks, UnpairingCancelsTheOpenTasksKeepsFinishedOnesAndDeletesTheKey)
{
    QMQueuedTask open1 = test::waitingTask(pairing(), 1);
    open1.state = QMTaskState::accepted;
    QMQueuedTask open2 = test::waitingTask(pairing(), 2);
    open2.state = QMTaskState::accepted;
    QMQueuedTask finished = test::waitingTask(pairing(), 3);
    finished.state = QMTaskState::completed;
    // Paused, so that neither of the accepted tasks starts running before the pairing is ended.
    link.computer.setProcessingPaused(true);
    for (const QMQueuedTask& t : {open1, open2, finished})
        test::storeTask(link.computer, t);
    // An empty optional means success, so the starting value must be something else, or the wait
    // below would end before the callback has run.
    std::optional<QString> error = QStringLiteral("unfinished");
    link.computer.unpair([&](std::optional<QString> e) { error = e; });
    ASSERT_TRUE(QM_PUMP_UNTIL(error != QStringLiteral("unfinished")));
    EXPECT_FALSE(error);
    EXPECT_EQ(computerRecord(open1.id).state, QMTaskState::cancelled);
    EXPECT_EQ(computerRecord(open2.id).state, QMTaskState::cancelled);
    EXPECT_EQ(computerRecord(finished.id).state, QMTaskState::completed);
    EXPECT_FALSE(link.keychain.stored(QStringLiteral("peer")));
    // The credential goes from memory as well as from the keychain. If either stayed, the next
    // start could bring the old pairing back.
    EXPECT_FALSE(link.computer.credential());
    EXPECT_FALSE(link.computer.hasPairingCode());

    const QString oldCode = open1.pairingID.toString();
    link.startComputer();
    EXPECT_NE(link.computer.credential()->id, open1.pairingID) << "the next start makes a new pairing";
    EXPECT_FALSE(link.computer.pairingCompleted());
    Q_UNUSED(oldCode);
}

// The same steps as from the phone, but begun on the computer. Deleting keeps a record in the
// deleted state, which is how the phone learns of it, while the list shown to the user leaves it
// out.
TEST_F(LinkTasks, TheUserCancelsAndDeletesTasksOnThisComputer)
{
    const QMQueuedTask task = submitAndStart();
    link.computer.cancelTask(task.id);
    link.settle();
    EXPECT_EQ(computerRecord(task.id).state, QMTaskState::cancelled);
    EXPECT_TRUE(link.engine.calls.front().stop.stop_requested());
    // The cancelled run ends with this answer. Until then the engine would still count as busy.
    link.engine.answer(QStringLiteral("ignored"));
    link.computer.deleteTask(task.id);
    link.settle();
    EXPECT_EQ(computerRecord(task.id).state, QMTaskState::deleted);
    EXPECT_TRUE(link.computer.queueStatus().queuedTasks().empty()) << "a deleted task leaves the list";
    ASSERT_TRUE(QM_PUMP_UNTIL(link.phoneRecords().value(task.id).state == QMTaskState::deleted));
}

// This computer's queue on jobs the test runs by hand, paired with a phone.
struct HeldQueuePair {
    // The computer's store opens and the link starts only as far as the test runs the held jobs.
    // Both calls therefore need held.runUntil(), because pumping the main thread alone would wait
    // forever for their callbacks.
    HeldQueuePair()
    {
        bool opened = false;
        link.computer.configureTaskStore(folder, [&](std::optional<QString> error) { opened = !error; });
        test::drainMainThread();
        EXPECT_FALSE(QFileInfo::exists(folder)) << "opening waits for the worker";
        EXPECT_TRUE(held.runUntil([&] { return opened; }));
        EXPECT_TRUE(QFileInfo(folder).isDir());
        test::openTaskQueue(link.phone, link.folders.filePath(QStringLiteral("phone")));
        bool started = false;
        link.computer.start([&](std::optional<QString> error) { started = !error; });
        EXPECT_TRUE(held.runUntil([&] { return started; }));
        link.phone.startBrowsing(*link.computer.credential());
        EXPECT_TRUE(QM_PUMP_UNTIL(link.computer.connected() && link.phone.connected()));
        link.toPhone.clear();
    }

    // The order of these members matters. C++ builds them as declared: link takes its executor
    // from held, and folder is a path inside link.folders. They are destroyed in reverse, so held
    // outlives the link that uses it.
    test::HeldExecutor held;
    LinkPair link{false, held.executor()};
    const QString folder = link.folders.filePath(QStringLiteral("computer"));
};

// Every read and write of the queue's files happens in the queue's jobs: with
// the jobs held back, the main thread handles the phone's messages and the
// answer without a file appearing or changing, and nothing reaches the phone
// before the record it speaks of is on disk.
TEST(LinkTaskQueueWorker, TheMainThreadNeverTouchesTheQueueFiles)
{
    HeldQueuePair pair;
    test::HeldExecutor& held = pair.held;
    LinkPair& link = pair.link;
    const QString& folder = pair.folder;
    const QMQueuedTask task = test::waitingTask(link.computer.credential()->id, link.clock.now());
    link.phone.submitTask(task);
    // Wait until the submission has queued its job, then let the main thread finish what it has.
    // If it wrote files or sent a snapshot itself, that would show in the next checks.
    ASSERT_TRUE(QM_PUMP_UNTIL(held.waiting() > 0));
    test::drainMainThread();
    // Hidden files are listed too, so a temporary file with a leading dot would not go unnoticed.
    const auto files = [&] { return QDir(folder).entryList(QDir::Files | QDir::Hidden); };
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(link.toPhone.empty()) << "no snapshot before the task is stored";

    // By the time the engine is asked, the task is on disk in a single file named after its id,
    // with nothing left beside it.
    ASSERT_TRUE(held.runUntil([&] { return !link.engine.calls.empty(); }));
    EXPECT_EQ(files(), QStringList{linkjson::uuidText(task.id) + QStringLiteral(".json")});
    ASSERT_TRUE(link.awaitAtPhone(Kind::taskSnapshot, task.id));

    QFile file(QDir(folder).filePath(files().front()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are kept to compare them after the answer. They must stay the same while the job
    // that stores the answer is held back.
    const QByteArray whileRunning = file.readAll();
    file.close();
    link.engine.answer(QStringLiteral("Madrid"));
    test::drainMainThread();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), whileRunning) << "the answer is written by the worker";
    file.close();
    ASSERT_TRUE(held.runUntil([&] { return link.computerRecords().value(task.id).state == QMTaskState::completed; }));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Madrid"));
    // The flag below would also be false if no job had run, so the count shows that there were
    // jobs to judge. Both values are read with load(), as the jobs run off the main thread.
    EXPECT_GT(held.ran.load(), 3);
    EXPECT_FALSE(held.ranOnMainThread.load());
}

// The pause falls between the decision to start the run and the storing of it. The job already
// queued is not withdrawn: running is stored at revision 2, then the task goes back to accepted at
// 3.
TEST(LinkTaskQueueWorker, PausingWhileARunsStartIsBeingStoredPutsTheTaskBack)
{
    HeldQueuePair pair;
    const QMQueuedTask task = test::waitingTask(pair.link.computer.credential()->id, pair.link.clock.now());
    pair.link.phone.submitTask(task);
    // runUntil() stops as soon as the acceptance is visible, which leaves the next job, the start
    // of the run, still held.
    ASSERT_TRUE(pair.held.runUntil([&] { return pair.link.computerRecords().value(task.id).state == QMTaskState::accepted; }));
    ASSERT_EQ(pair.held.waiting(), 1u) << "the start of the run, not yet stored";
    // The worker counts as running before its start is on disk, so nothing else can begin in that
    // gap.
    EXPECT_TRUE(pair.link.computer.taskWorkerRunning());
    pair.link.computer.setProcessingPaused(true);
    ASSERT_TRUE(pair.held.runUntil([&] { return !pair.link.computer.taskWorkerRunning(); }));
    EXPECT_TRUE(pair.link.engine.calls.empty()) << "the model is never asked";
    EXPECT_EQ(pair.link.computerRecords().value(task.id).state, QMTaskState::accepted);
    EXPECT_EQ(pair.link.computerRecords().value(task.id).revision, 3u);
}

} // namespace
} // namespace qm
