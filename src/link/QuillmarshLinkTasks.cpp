// SPDX-License-Identifier: GPL-3.0-or-later
// The durable task half of the phone link: the intake of the phone's task
// messages, the snapshots sent back, the queue worker and the pause switch.
#include "link/QuillmarshLink.h"

#include "core/settings/SettingsKeys.h"
#include "link/LinkClock.h"
#include "link/LinkErrorKey.h"
#include "link/LinkJson.h"
#include "link/LinkTexts.h"
#include "link/QMLinkError.h"
#include "link/QMTaskQueueError.h"
#include "link/QMTaskQueueStore.h"
#include "link/QuillmarshLinkState.h"
#include "platform/UserDefaults.h"

#include <QPointer>

#include <algorithm>

namespace qm {

namespace {

using Kind = QMLinkMessage::Kind;

// A revision in decimal digits with an optional leading "+"; nothing for any
// other text or an overflow.
std::optional<quint64> revisionOf(const QString& text)
{
    // One sign at most is removed: "+12" gives 12, while "+" and "++5" give nothing. isDigit()
    // also accepts digits of other scripts, hence the limit to ASCII.
    const QStringView digits = text.startsWith(QLatin1Char('+')) ? QStringView(text).mid(1) : QStringView(text);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
        return std::nullopt;
    bool ok = false;
    const quint64 value = digits.toULongLong(&ok);
    return ok ? std::optional<quint64>(value) : std::nullopt;
}

// An empty text counts as blank too, since all_of is true for an empty range.
bool blank(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// Only a link error supplies its own text; any other error is replaced by the fallback before the
// text is made fit for the phone.
QString failureTextOf(std::exception_ptr error, const char* fallback)
{
    return phoneTextOf(isLinkError(error) ? linkErrorKey(error, fallback) : QString::fromUtf8(fallback));
}

// Cancels the task `id` of `pairing` in `store`, leaving its record in
// `record`: a running one is marked cancelled, one the phone sent while
// waiting (and the store never saw) is taken in cancelled, and any other is
// marked deleted. Whether a worker runs it and must be stopped.
bool cancelInStore(QMTaskQueueStore& store, const QUuid& id, const QUuid& pairing,
                   const std::optional<QMQueuedTask>& submitted, QMQueuedTask& record)
{
    const auto it = store.records().constFind(id);
    if (it != store.records().constEnd() && it->pairingID == pairing) {
        record = *it;
        // A finished task is left as it ended. The record is already filled in, so the phone gets
        // a snapshot of that end in reply to its cancel.
        if (isFinal(record.state))
            return false;
        record.state = QMTaskState::cancelled;
        record.revision += 1;
        store.save(record);
        // True for a task that is merely accepted as well. The computer may have picked it already
        // while its start is still waiting to be stored, and stopWorkerOf() ignores an id that is
        // not being run.
        return true;
    }
    if (it == store.records().constEnd() && submitted && submitted->id == id
        && submitted->state == QMTaskState::waiting) {
        QMQueuedTask waiting = *submitted;
        // The request is carried out right here, so the flag is cleared before the task is taken
        // in. Acceptance and cancellation are two steps, the second one raising the revision by 1.
        waiting.cancelRequested = false;
        record = store.acceptSubmission(waiting, pairing);
        record.state = QMTaskState::cancelled;
        record.revision += 1;
        store.save(record);
    } else {
        record = store.markDeleted(id, pairing, false);
    }
    return false;
}

} // namespace

// Returns whether the message was of a task kind, not whether it was carried out.
bool QuillmarshLink::handleTaskMessage(const QMLinkMessage& message)
{
    if (!isTaskKind(message.kind))
        return false;
    // Still returns true, so the message is dropped here and not tried as a live one. The checks
    // also let both handlers dereference message.request and use m_tasks.
    if (!m_supportsTaskQueue || !m_credential || !hasTaskQueue() || !message.request)
        return true;
    if (m_isMac)
        handleTaskOnComputer(message, m_credential->id);
    else
        handleTaskOnPhone(message, m_credential->id);
    return true;
}

// Every message's store work runs on the queue's worker, in the order the
// messages came; what goes back to the phone is sent once the work is on disk.
void QuillmarshLink::handleTaskOnComputer(const QMLinkMessage& message, const QUuid& pairing)
{
    const QUuid id = *message.request;
    // Shared between the store work, which fills it, and the completion, which reads it
    // afterwards.
    auto record = std::make_shared<QMQueuedTask>();
    QPointer<QuillmarshLink> guard(this);
    // Builds the completion that submit, cancel and delete have in common. The optional step runs
    // after the store work succeeded and before the snapshot goes out.
    const auto tail = [guard, message, record](std::function<void()> before = {}) {
        return [guard, message, record, before](std::exception_ptr error) {
            if (!guard)
                return;
            // The inner lambda may capture by reference because afterStoreOfComputerTask() calls
            // it before returning.
            guard->afterStoreOfComputerTask(message, error, [&] {
                if (before)
                    before();
                guard->taskTail(*record);
            });
        };
    };
    switch (message.kind) {
    case Kind::taskSubmit:
        // The task must carry the id the message was sent under, or the reply would name a
        // different task from the one stored.
        if (!message.task || message.task->id != id)
            return;
        m_tasks->run([record, submitted = *message.task, pairing](QMTaskQueueStore& store) {
            *record = store.acceptSubmission(submitted, pairing);
        }, tail());
        return;
    case Kind::taskQuery: {
        // Set by the store work, it selects between a short taskUnchanged and a full snapshot. If
        // the phone asks with "7" and the record is at 7, it is unchanged; at 8 the snapshot is
        // sent. A revision that cannot be read equals no record's, so it also brings the snapshot.
        auto unchanged = std::make_shared<bool>(false);
        m_tasks->run(
            [record, unchanged, id, pairing, revision = revisionOf(message.text)](QMTaskQueueStore& store) {
                const auto it = store.records().constFind(id);
                // A task of another pairing is reported as not found, just like one that does not
                // exist.
                if (it == store.records().constEnd() || it->pairingID != pairing)
                    throw QMLinkError(linktext::taskNotFound);
                *record = *it;
                *unchanged = revision == it->revision;
            },
            [guard, message, record, unchanged](std::exception_ptr error) {
                if (!guard)
                    return;
                guard->afterStoreOfComputerTask(message, error, [&] {
                    if (*unchanged)
                        guard->send(guard->reply(Kind::taskUnchanged, message));
                    else
                        guard->taskTail(*record);
                });
            });
        return;
    }
    case Kind::taskCancel: {
        // Carries the decision from the store work to the completion, where m_taskWorker is used.
        // By the time the run is told to stop, the cancelled state is stored, so endTaskRun()
        // finds the task no longer running and leaves it.
        auto stop = std::make_shared<bool>(false);
        m_tasks->run(
            [record, stop, id, pairing, submitted = message.task](QMTaskQueueStore& store) {
                *stop = cancelInStore(store, id, pairing, submitted, *record);
            },
            tail([guard, stop, id] {
                if (*stop)
                    guard->stopWorkerOf(id);
            }));
        return;
    }
    case Kind::taskDelete:
        // The stop needs no flag here: stopWorkerOf() does nothing unless this very task is the
        // one being run.
        m_tasks->run([record, id, pairing](QMTaskQueueStore& store) { *record = store.markDeleted(id, pairing, false); },
                     tail([guard, id] { guard->stopWorkerOf(id); }));
        return;
    default:
        return; // the phone's own kinds are ignored here
    }
}

void QuillmarshLink::afterStoreOfComputerTask(const QMLinkMessage& message, std::exception_ptr error,
                                              const std::function<void()>& then)
{
    // Failures of the store work and of the step after it end the same way, with a rejection sent
    // to the phone. A taskUnchanged that cannot be sent is one such case.
    if (error) {
        rejectTask(message, error);
        return;
    }
    try {
        then();
    } catch (...) {
        rejectTask(message, std::current_exception());
    }
}

// Handles the computer's three replies. Unchanged and rejected end the wait for the task at once;
// a snapshot does so when its store work is finished.
void QuillmarshLink::handleTaskOnPhone(const QMLinkMessage& message, const QUuid& pairing)
{
    const QUuid id = *message.request;
    switch (message.kind) {
    case Kind::taskUnchanged:
        break;
    case Kind::taskRejected:
        m_queueStatus.setProblem(message.text);
        break;
    case Kind::taskSnapshot: {
        if (!message.task || message.task->id != id)
            return;
        // Tells the completion whether the snapshot altered the phone's record, so the queue is
        // redrawn only then.
        auto changed = std::make_shared<bool>(false);
        QPointer<QuillmarshLink> guard(this);
        m_tasks->run(
            [changed, snapshot = *message.task, pairing](QMTaskQueueStore& store) {
                *changed = store.validateResult(snapshot, pairing).has_value();
            },
            [guard, message, changed, id](std::exception_ptr error) {
                if (!guard)
                    return;
                if (error)
                    guard->rejectTask(message, error);
                else if (*changed)
                    guard->m_queueStatus.showQueue(guard->m_tasks.get());
                // Called after an error too, so one refused snapshot does not hold up the tasks
                // behind it. Waiting for the store also means that syncTask() chooses from records
                // that include this snapshot.
                guard->taskReplyArrived(id);
            });
        return;
    }
    default:
        return;
    }
    taskReplyArrived(id);
}

void QuillmarshLink::taskReplyArrived(const QUuid& id)
{
    // A snapshot may arrive unasked, for instance when a task starts running. If it is for another
    // task than the awaited one, the wait stays and syncTask() sends nothing yet.
    if (m_taskSyncWaiting == id)
        m_taskSyncWaiting.reset();
    syncTask();
}

void QuillmarshLink::rejectTask(const QMLinkMessage& message, std::exception_ptr error)
{
    // Reported first because the text sent to the phone is read back from the queue status below.
    // The phone stops after this step and sends no rejection of its own.
    m_queueStatus.reportError(error);
    if (!m_isMac)
        return;
    QMLinkMessage rejected = reply(Kind::taskRejected, message);
    const QString& problem = m_queueStatus.queueProblem();
    rejected.text = phoneTextOf(problem.isEmpty() ? QString::fromUtf8(linktext::saveErrorFallback) : problem);
    try {
        send(rejected);
    } catch (...) {
    }
}

void QuillmarshLink::taskTail(const QMQueuedTask& record)
{
    m_queueStatus.showQueue(m_tasks.get());
    // Sent before the next task is looked for, so the phone learns of this record before a run
    // that follows from it.
    sendTaskSnapshot(record);
    processNextTask();
}

void QuillmarshLink::sendTaskSnapshot(const QMQueuedTask& task)
{
    // A snapshot goes only to the phone the task belongs to. After a new pairing, tasks of the
    // former one are not sent.
    if (!m_connected || !m_supportsTaskQueue || !m_channel || !m_credential || m_credential->id != task.pairingID)
        return;
    QMLinkMessage snapshot = QMLinkMessage::make(Kind::taskSnapshot, *m_channel, m_deps.clock.now());
    snapshot.request = task.id;
    snapshot.task = task;
    try {
        send(snapshot);
    } catch (...) {
        // The record is already on disk when this is called, so a failed send is shown as a
        // problem and the task itself is unchanged.
        m_queueStatus.setProblem(linktext::resultWaitsOnComputer);
    }
}

// Sends at most one message per call and then waits. The reply leads through taskReplyArrived()
// back here for the next task: with A, B and C in the queue, B goes out after the reply for A, and
// C after the one for B.
void QuillmarshLink::syncTask()
{
    if (m_isMac || !m_connected || !m_channel || !m_credential || !hasTaskQueue())
        return;
    const QUuid pairing = m_credential->id;
    const std::vector<QMQueuedTask> tasks = m_tasks->orderedRecords();
    if (!m_supportsTaskQueue) {
        // With a computer that did not announce the queue, the user is told only if this pairing
        // has unfinished tasks.
        if (std::any_of(tasks.begin(), tasks.end(),
                        [&](const QMQueuedTask& t) { return t.pairingID == pairing && !isFinal(t.state); }))
            m_queueStatus.setProblem(linktext::updateComputer);
        return;
    }
    if (m_taskSyncWaiting)
        return;
    for (const QMQueuedTask& task : tasks) {
        // Skipped are tasks of other pairings, those already sent, and deleted ones whose deletion
        // the computer need not be asked for.
        if (task.pairingID != pairing || m_taskSyncSent.contains(task.id)
            || (task.state == QMTaskState::deleted && !task.deleteRequested))
            continue;
        QMLinkMessage message = QMLinkMessage::make(Kind::taskSubmit, *m_channel, m_deps.clock.now());
        message.request = task.id;
        // The order of the cases matters: a deletion outranks a cancel, and both outrank the
        // task's state. Of the rest, a task past waiting is queried with its revision, and a
        // waiting one is submitted whole.
        if (task.deleteRequested) {
            message.kind = Kind::taskDelete;
        } else if (task.cancelRequested) {
            message.kind = Kind::taskCancel;
            // A waiting task may be unknown to the computer, so it travels with its cancel.
            // cancelInStore() can then record it as cancelled without it ever being run.
            if (task.state == QMTaskState::waiting)
                message.task = task;
        } else if (task.state != QMTaskState::waiting) {
            message.kind = Kind::taskQuery;
            message.text = QString::number(task.revision);
        } else {
            message.task = task;
        }
        try {
            send(message);
        } catch (...) {
            m_queueStatus.setProblem(linktext::transferInterrupted);
            return;
        }
        // Marked as sent only when send() did not throw. After a failure the task is still unsent
        // and nothing is waited for.
        m_taskSyncSent.insert(task.id);
        m_taskSyncWaiting = task.id;
        return;
    }
}

void QuillmarshLink::submitTask(const QMQueuedTask& task)
{
    if (!hasTaskQueue())
        throw QMTaskQueueError(linktext::queueOpenFailed);
    // An invalid task throws to the caller here, before anything is stored.
    task.validate();
    QPointer<QuillmarshLink> guard(this);
    m_tasks->run([task](QMTaskQueueStore& store) { store.save(task); }, [guard](std::exception_ptr error) {
        if (!guard)
            return;
        if (error)
            guard->m_queueStatus.reportError(error);
        guard->m_queueStatus.showQueue(guard->m_tasks.get());
        // Called after the save because syncTask() chooses from the stored records. Without a
        // connection it does nothing, and handleWelcome() calls it again once there is one.
        guard->syncTask();
    });
}

// The next accepted task is picked from the main thread's copy and marked
// running on the worker, which checks again that it is still accepted: a
// cancel or a deletion asked for before it wins.
void QuillmarshLink::processNextTask()
{
    // One generation runs at a time: a queued task waits for a live request to end, and
    // startLiveRequest() refuses while m_taskWorker is set. Whatever lifts one of these conditions
    // has to call this again, as finishWork() and setProcessingPaused() do.
    if (!m_isMac || m_queueStatus.taskProcessingPaused() || m_taskWorker || m_work || !hasTaskQueue() || !m_credential || !m_generate)
        return;
    const QUuid pairing = m_credential->id;
    const std::vector<QMQueuedTask> tasks = m_tasks->orderedRecords();
    const auto next = std::find_if(tasks.begin(), tasks.end(), [&](const QMQueuedTask& t) {
        return t.pairingID == pairing && t.state == QMTaskState::accepted;
    });
    if (next == tasks.end() || !next->payload)
        return;
    auto run = std::make_shared<TaskRun>();
    run->taskID = next->id;
    // Taken before the start is stored, which keeps a second call from picking the same task and
    // lets a cancel or a pause reach the run in the meantime.
    m_taskWorker = run;
    // Stays empty when the worker finds the task no longer accepted, and so tells the completion
    // that there is nothing to run.
    auto running = std::make_shared<std::optional<QMQueuedTask>>();
    auto prompt = std::make_shared<QString>();
    QPointer<QuillmarshLink> guard(this);
    m_tasks->run(
        [running, prompt, id = next->id, pairing](QMTaskQueueStore& store) {
            const auto it = store.records().constFind(id);
            if (it == store.records().constEnd() || it->pairingID != pairing || it->state != QMTaskState::accepted
                || !it->payload)
                return;
            QMQueuedTask record = *it;
            record.state = QMTaskState::running;
            record.revision += 1;
            store.save(record);
            *prompt = store.promptWithHistory(record);
            *running = record;
        },
        [guard, run, running, prompt](std::exception_ptr error) {
            if (!guard)
                return;
            if (error || !*running) {
                // The slot is freed only if it still belongs to this run.
                if (guard->m_taskWorker == run) {
                    guard->m_taskWorker.reset();
                    guard->m_pauseInterruptedTaskID.reset();
                }
                // After an error nothing more is started, since the same task could be picked and
                // fail again at once. If the task was merely withdrawn, the next one is looked
                // for.
                if (error)
                    guard->m_queueStatus.setProblem(linktext::startSaveFailed);
                else
                    guard->processNextTask();
                return;
            }
            guard->m_queueStatus.showQueue(guard->m_tasks.get());
            guard->sendTaskSnapshot(**running);
            guard->startTaskRun(run, **running, *prompt);
        });
}

void QuillmarshLink::startTaskRun(const std::shared_ptr<TaskRun>& run, const QMQueuedTask& running,
                                  const QString& prompt)
{
    // Paused or cancelled while its start was being stored: it ends as a stopped run.
    if (run->stop.stop_requested() || !m_generate) {
        // There is neither answer nor error here, so the stop flag decides the end: with a stop
        // requested it is a cancel or a pause, and without one, when there is no generator, the
        // task is recorded as failed.
        finishTaskRun(run, running, std::nullopt, nullptr);
        return;
    }
    QPointer<QuillmarshLink> guard(this);
    // The payload may be dereferenced because the worker checked it before it marked the task
    // running. The token lets the generator notice a stop; the outcome is still decided when it
    // calls back.
    m_generate(running.payload->system, prompt, running.payload->image, run->stop.get_token(),
               [guard, run, running](std::optional<QString> answer, std::exception_ptr error) {
                   if (guard)
                       guard->finishTaskRun(run, running, std::move(answer), error);
               });
}

void QuillmarshLink::finishTaskRun(const std::shared_ptr<TaskRun>& run, const QMQueuedTask& running,
                                   std::optional<QString> answer, std::exception_ptr error)
{
    QPointer<QuillmarshLink> guard(this);
    // The slot stays taken until the outcome is stored, so no other task or live request starts in
    // between.
    endTaskRun(running, std::move(answer), error, run->stop.stop_requested(), [guard, run] {
        if (!guard || guard->m_taskWorker != run)
            return;
        // Cleared only now, because endTaskRun() reads it to tell a pause from a cancel.
        guard->m_pauseInterruptedTaskID.reset();
        guard->m_taskWorker.reset();
        // While processing is paused this returns at once, and setProcessingPaused(false) makes
        // the call that goes on.
        guard->processNextTask();
    });
}

void QuillmarshLink::endTaskRun(const QMQueuedTask& picked, std::optional<QString> answer, std::exception_ptr error,
                                bool cancelled, std::function<void()> then)
{
    const bool complete = answer && !error && !cancelled;
    // The limit counts UTF-8 bytes, not characters: 40000 characters of three bytes each make
    // 120000 and pass, and one more byte is too much. A blank or overlong answer becomes an error,
    // and the task ends as failed.
    if (complete && (blank(*answer) || answer->toUtf8().size() > 120000)) {
        error = std::make_exception_ptr(QMLinkError(linktext::incompleteAnswer));
        answer.reset();
    }
    const bool answered = answer && !error && !cancelled;
    // The stop token is the same for both causes, so the id remembered by setProcessingPaused()
    // tells them apart: a run stopped by the pause goes back to accepted and can be picked again.
    const bool pausedBack = cancelled && m_pauseInterruptedTaskID == picked.id;
    // The texts are looked up here, on the main thread; the worker only stores them.
    const QString failure = failureTextOf(error, linktext::queuedTaskFailed);
    // Used when a good answer could not be stored. There is no generator error to describe then.
    const QString unsaved = failureTextOf(nullptr, linktext::queuedTaskFailed);
    auto outcome = std::make_shared<std::optional<QMQueuedTask>>();
    auto saveFailed = std::make_shared<bool>(false);
    QPointer<QuillmarshLink> guard(this);
    m_tasks->run(
        [id = picked.id, answer, answered, pausedBack, cancelled, failure, unsaved, outcome,
         saveFailed](QMTaskQueueStore& store) {
            const auto it = store.records().constFind(id);
            if (it == store.records().constEnd() || it->state != QMTaskState::running)
                return; // cancelled or deleted meanwhile: its end changes nothing
            QMQueuedTask record = *it;
            QString failureText = failure;
            if (answered) {
                // A copy, so that a failed save leaves the record as it was. From revision 5, both
                // the completed record and the failed one that may replace it are saved as 6.
                QMQueuedTask done = record;
                done.result = *answer;
                done.state = QMTaskState::completed;
                done.revision += 1;
                try {
                    store.save(done);
                    *outcome = done;
                    return;
                } catch (...) {
                    // Falls through to the code below, which stores the task as failed without the
                    // answer.
                    failureText = unsaved;
                }
            }
            if (pausedBack) {
                // The earlier failure text is cleared, since the task is waiting its turn again.
                record.state = QMTaskState::accepted;
                record.failure.clear();
            } else {
                record.state = cancelled ? QMTaskState::cancelled : QMTaskState::failed;
                record.failure = failureText;
            }
            record.revision += 1;
            // If this save fails too, the outcome stays empty: the completion shows a problem and
            // sends no snapshot.
            try {
                store.save(record);
                *outcome = record;
            } catch (...) {
                *saveFailed = true;
            }
        },
        [guard, outcome, saveFailed, then](std::exception_ptr error) {
            if (!guard)
                return;
            if (error || *saveFailed) {
                guard->m_queueStatus.setProblem(linktext::resultSaveFailed);
            } else if (*outcome) {
                guard->m_queueStatus.showQueue(guard->m_tasks.get());
                guard->sendTaskSnapshot(**outcome);
            }
            // Called whatever the outcome was, also when the task had been cancelled or deleted
            // meanwhile. It frees m_taskWorker, without which no further task would start.
            then();
        });
}

// Only requests the stop. The slot is freed later, when the run ends through finishTaskRun().
void QuillmarshLink::stopWorkerOf(const QUuid& id)
{
    if (m_taskWorker && m_taskWorker->taskID == id)
        m_taskWorker->stop.request_stop();
}

void QuillmarshLink::setProcessingPaused(bool paused)
{
    SettingsKeys::phoneLinkProcessingPaused.write(m_deps.defaults, paused);
    m_queueStatus.setPaused(paused);
    if (!paused) {
        // Needs the status set above, since processNextTask() reads it. If the interrupted run has
        // not ended yet, its slot is still taken and this does nothing; finishTaskRun() then makes
        // the call that picks the task again.
        processNextTask();
        return;
    }
    // Remembered before the stop is requested, because request_stop() runs registered stop
    // callbacks within the call, and the end of the run depends on this id.
    m_pauseInterruptedTaskID = m_taskWorker ? std::optional(m_taskWorker->taskID) : std::nullopt;
    if (m_taskWorker)
        m_taskWorker->stop.request_stop();
    // A live request is not put back like a queued task: it ends as cancelled, and the phone is
    // told that it was stopped.
    if (m_work)
        m_work->stop.request_stop();
}

void QuillmarshLink::cancelTask(const QUuid& id)
{
    // The computer ends the task itself and raises its revision. The phone only notes the wish and
    // leaves state and revision alone, and syncTask() reads that flag when it chooses a message.
    // The side is captured by value because the change runs on the worker.
    changeTaskForUser(id, [id, mac = m_isMac](QMTaskQueueStore& store) -> std::optional<QMQueuedTask> {
        const auto it = store.records().constFind(id);
        // An unknown or finished task gives no record, and changeTaskForUser() then does nothing
        // further.
        if (it == store.records().constEnd() || isFinal(it->state))
            return std::nullopt;
        QMQueuedTask changed = *it;
        if (mac) {
            changed.state = QMTaskState::cancelled;
            changed.revision += 1;
        } else {
            changed.cancelRequested = true;
        }
        store.save(changed);
        return changed;
    });
}

void QuillmarshLink::deleteTask(const QUuid& id)
{
    changeTaskForUser(id, [id, mac = m_isMac](QMTaskQueueStore& store) -> std::optional<QMQueuedTask> {
        const auto it = store.records().constFind(id);
        if (it == store.records().constEnd())
            return std::nullopt;
        // The pairing is taken from the record and not from the current credential, so a task of a
        // former pairing can be deleted too. The last argument is true on the phone and false on
        // the computer.
        return store.markDeleted(id, it->pairingID, !mac);
    });
}

// The user's change runs on the worker; once stored, the run of that task
// stops and the other end hears of it.
void QuillmarshLink::changeTaskForUser(const QUuid& id, UserChange change)
{
    if (!hasTaskQueue())
        return;
    // Stays empty when the change found nothing to alter; the completion then stops no run and
    // sends nothing.
    auto record = std::make_shared<std::optional<QMQueuedTask>>();
    QPointer<QuillmarshLink> guard(this);
    m_tasks->run([record, change](QMTaskQueueStore& store) { *record = change(store); },
                 [guard, record, id](std::exception_ptr error) {
                     if (!guard)
                         return;
                     if (error) {
                         guard->m_queueStatus.reportError(error);
                         return;
                     }
                     if (!*record)
                         return;
                     // The stop follows the save, so the run's own end finds the new state and
                     // does not overwrite it. On the phone this has no effect, as
                     // processNextTask() takes the slot on the computer alone.
                     guard->stopWorkerOf(id);
                     guard->m_queueStatus.showQueue(guard->m_tasks.get());
                     if (guard->m_isMac)
                         guard->sendTaskSnapshot(**record);
                     else
                         guard->syncTask();
                 });
}

} // namespace qm
