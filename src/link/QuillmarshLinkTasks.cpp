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
    const QStringView digits = text.startsWith(QLatin1Char('+')) ? QStringView(text).mid(1) : QStringView(text);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
        return std::nullopt;
    bool ok = false;
    const quint64 value = digits.toULongLong(&ok);
    return ok ? std::optional<quint64>(value) : std::nullopt;
}

bool blank(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

QString failureTextOf(std::exception_ptr error, const char* fallback)
{
    return phoneTextOf(isLinkError(error) ? linkErrorKey(error, fallback) : QString::fromUtf8(fallback));
}

} // namespace

void QuillmarshLink::setQueueProblem(const char* key)
{
    m_queueProblem = QString::fromUtf8(key);
    emit queueChanged();
}

bool QuillmarshLink::handleTaskMessage(const QMLinkMessage& message)
{
    if (!isTaskKind(message.kind))
        return false;
    if (!m_supportsTaskQueue || !m_credential || !m_taskStore || !message.request)
        return true;
    if (m_isMac)
        handleTaskOnComputer(message, m_credential->id);
    else
        handleTaskOnPhone(message, m_credential->id);
    return true;
}

void QuillmarshLink::handleTaskOnComputer(const QMLinkMessage& message, const QUuid& pairing)
{
    const QUuid id = *message.request;
    QMTaskQueueStore& store = *m_taskStore;
    try {
        switch (message.kind) {
        case Kind::taskSubmit:
            if (!message.task || message.task->id != id)
                return;
            taskTail(store.acceptSubmission(*message.task, pairing));
            return;
        case Kind::taskQuery: {
            const auto it = store.records().constFind(id);
            if (it == store.records().constEnd() || it->pairingID != pairing)
                throw QMLinkError(linktext::taskNotFound);
            if (revisionOf(message.text) == it->revision) {
                send(reply(Kind::taskUnchanged, message));
                return;
            }
            taskTail(*it);
            return;
        }
        case Kind::taskCancel: {
            const auto it = store.records().constFind(id);
            if (it != store.records().constEnd() && it->pairingID == pairing) {
                QMQueuedTask record = *it;
                if (!isFinal(record.state)) {
                    record.state = QMTaskState::cancelled;
                    record.revision += 1;
                    store.save(record);
                    stopWorkerOf(id);
                }
                taskTail(record);
            } else if (it == store.records().constEnd() && message.task && message.task->id == id
                       && message.task->state == QMTaskState::waiting) {
                QMQueuedTask submitted = *message.task;
                submitted.cancelRequested = false;
                QMQueuedTask record = store.acceptSubmission(submitted, pairing);
                record.state = QMTaskState::cancelled;
                record.revision += 1;
                store.save(record);
                taskTail(record);
            } else {
                taskTail(store.markDeleted(id, pairing, false));
            }
            return;
        }
        case Kind::taskDelete: {
            const QMQueuedTask tombstone = store.markDeleted(id, pairing, false);
            stopWorkerOf(id);
            taskTail(tombstone);
            return;
        }
        default:
            return; // the phone's own kinds are ignored here
        }
    } catch (...) {
        rejectTask(message, std::current_exception());
    }
}

void QuillmarshLink::handleTaskOnPhone(const QMLinkMessage& message, const QUuid& pairing)
{
    const QUuid id = *message.request;
    switch (message.kind) {
    case Kind::taskUnchanged:
        break;
    case Kind::taskRejected:
        m_queueProblem = message.text;
        emit queueChanged();
        break;
    case Kind::taskSnapshot:
        if (!message.task || message.task->id != id)
            return;
        try {
            if (m_taskStore->validateResult(*message.task, pairing))
                reloadQueue();
        } catch (...) {
            rejectTask(message, std::current_exception());
        }
        break;
    default:
        return;
    }
    if (m_taskSyncWaiting == id)
        m_taskSyncWaiting.reset();
    syncTask();
}

void QuillmarshLink::rejectTask(const QMLinkMessage& message, std::exception_ptr error)
{
    m_queueProblem = linkErrorKey(error, linktext::taskSaveFailed);
    emit queueChanged();
    if (!m_isMac)
        return;
    QMLinkMessage rejected = reply(Kind::taskRejected, message);
    rejected.text = phoneTextOf(m_queueProblem->isEmpty() ? QString::fromUtf8(linktext::saveErrorFallback) : *m_queueProblem);
    try {
        send(rejected);
    } catch (...) {
    }
}

void QuillmarshLink::taskTail(const QMQueuedTask& record)
{
    reloadQueue();
    sendTaskSnapshot(record);
    processNextTask();
}

void QuillmarshLink::sendTaskSnapshot(const QMQueuedTask& task)
{
    if (!m_connected || !m_supportsTaskQueue || !m_channel || !m_credential || m_credential->id != task.pairingID)
        return;
    QMLinkMessage snapshot = QMLinkMessage::make(Kind::taskSnapshot, *m_channel, m_deps.clock.now());
    snapshot.request = task.id;
    snapshot.task = task;
    try {
        send(snapshot);
    } catch (...) {
        setQueueProblem(linktext::resultWaitsOnComputer);
    }
}

void QuillmarshLink::syncTask()
{
    if (m_isMac || !m_connected || !m_channel || !m_credential || !m_taskStore)
        return;
    const QUuid pairing = m_credential->id;
    const std::vector<QMQueuedTask> tasks = m_taskStore->orderedRecords();
    if (!m_supportsTaskQueue) {
        if (std::any_of(tasks.begin(), tasks.end(),
                        [&](const QMQueuedTask& t) { return t.pairingID == pairing && !isFinal(t.state); }))
            setQueueProblem(linktext::updateComputer);
        return;
    }
    if (m_taskSyncWaiting)
        return;
    for (const QMQueuedTask& task : tasks) {
        if (task.pairingID != pairing || m_taskSyncSent.contains(task.id)
            || (task.state == QMTaskState::deleted && !task.deleteRequested))
            continue;
        QMLinkMessage message = QMLinkMessage::make(Kind::taskSubmit, *m_channel, m_deps.clock.now());
        message.request = task.id;
        if (task.deleteRequested) {
            message.kind = Kind::taskDelete;
        } else if (task.cancelRequested) {
            message.kind = Kind::taskCancel;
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
            setQueueProblem(linktext::transferInterrupted);
            return;
        }
        m_taskSyncSent.insert(task.id);
        m_taskSyncWaiting = task.id;
        return;
    }
}

void QuillmarshLink::submitTask(const QMQueuedTask& task)
{
    if (!m_taskStore)
        throw QMTaskQueueError(linktext::queueOpenFailed);
    m_taskStore->save(task);
    reloadQueue();
    syncTask();
}

void QuillmarshLink::reloadQueue()
{
    m_queuedTasks.clear();
    m_pendingTaskDeletions = 0;
    if (m_taskStore) {
        for (QMQueuedTask& task : m_taskStore->orderedRecords()) {
            if (task.deleteRequested)
                ++m_pendingTaskDeletions;
            if (task.state != QMTaskState::deleted)
                m_queuedTasks.push_back(std::move(task));
        }
    }
    emit queueChanged();
}

void QuillmarshLink::processNextTask()
{
    if (!m_isMac || m_taskProcessingPaused || m_taskWorker || m_work || !m_taskStore || !m_credential || !m_generate)
        return;
    const std::vector<QMQueuedTask> tasks = m_taskStore->orderedRecords();
    const auto next = std::find_if(tasks.begin(), tasks.end(), [&](const QMQueuedTask& t) {
        return t.pairingID == m_credential->id && t.state == QMTaskState::accepted;
    });
    if (next == tasks.end() || !next->payload)
        return;
    QMQueuedTask running = *next;
    running.state = QMTaskState::running;
    running.revision += 1;
    try {
        m_taskStore->save(running);
    } catch (...) {
        setQueueProblem(linktext::startSaveFailed);
        return;
    }
    reloadQueue();
    sendTaskSnapshot(running);
    auto run = std::make_shared<TaskRun>();
    run->taskID = running.id;
    m_taskWorker = run;
    const QString prompt = m_taskStore->promptWithHistory(running);
    QPointer<QuillmarshLink> guard(this);
    m_generate(running.payload->system, prompt, running.payload->image, run->stop.get_token(),
               [guard, run, running](std::optional<QString> answer, std::exception_ptr error) {
                   if (!guard)
                       return;
                   guard->endTaskRun(running, std::move(answer), error, run->stop.stop_requested());
                   if (guard->m_taskWorker == run) {
                       guard->m_pauseInterruptedTaskID.reset();
                       guard->m_taskWorker.reset();
                       guard->processNextTask();
                   }
               });
}

void QuillmarshLink::endTaskRun(const QMQueuedTask& picked, std::optional<QString> answer, std::exception_ptr error,
                                bool cancelled)
{
    const auto current = [&]() -> std::optional<QMQueuedTask> {
        const auto it = m_taskStore->records().constFind(picked.id);
        if (it == m_taskStore->records().constEnd() || it->state != QMTaskState::running)
            return std::nullopt;
        return *it;
    };
    if (answer && !error && !cancelled) {
        auto record = current();
        if (!record)
            return;
        if (blank(*answer) || answer->toUtf8().size() > 120000) {
            error = std::make_exception_ptr(QMLinkError(linktext::incompleteAnswer));
        } else {
            record->result = *answer;
            record->state = QMTaskState::completed;
            record->revision += 1;
            try {
                m_taskStore->save(*record);
                reloadQueue();
                sendTaskSnapshot(*record);
                return;
            } catch (...) {
                error = std::current_exception();
            }
        }
    }
    auto record = current();
    if (!record)
        return;
    if (cancelled && m_pauseInterruptedTaskID == picked.id) {
        record->state = QMTaskState::accepted;
        record->failure.clear();
    } else {
        record->state = cancelled ? QMTaskState::cancelled : QMTaskState::failed;
        record->failure = failureTextOf(error, linktext::queuedTaskFailed);
    }
    record->revision += 1;
    saveRunOutcome(*record);
}

void QuillmarshLink::saveRunOutcome(QMQueuedTask record)
{
    try {
        m_taskStore->save(record);
    } catch (...) {
        setQueueProblem(linktext::resultSaveFailed);
        return;
    }
    reloadQueue();
    sendTaskSnapshot(record);
}

void QuillmarshLink::stopWorkerOf(const QUuid& id)
{
    if (m_taskWorker && m_taskWorker->taskID == id)
        m_taskWorker->stop.request_stop();
}

void QuillmarshLink::setProcessingPaused(bool paused)
{
    m_taskProcessingPaused = paused;
    SettingsKeys::phoneLinkProcessingPaused.write(m_deps.defaults, paused);
    emit queueChanged();
    if (!paused) {
        processNextTask();
        return;
    }
    m_pauseInterruptedTaskID = m_taskWorker ? std::optional(m_taskWorker->taskID) : std::nullopt;
    if (m_taskWorker)
        m_taskWorker->stop.request_stop();
    if (m_work)
        m_work->stop.request_stop();
}

void QuillmarshLink::cancelTask(const QUuid& id)
{
    if (!m_taskStore)
        return;
    const auto it = m_taskStore->records().constFind(id);
    if (it == m_taskStore->records().constEnd() || isFinal(it->state))
        return;
    QMQueuedTask record = *it;
    if (m_isMac) {
        record.state = QMTaskState::cancelled;
        record.revision += 1;
    } else {
        record.cancelRequested = true;
    }
    m_taskStore->save(record);
    stopWorkerOf(id);
    reloadQueue();
    if (m_isMac)
        sendTaskSnapshot(record);
    else
        syncTask();
}

void QuillmarshLink::deleteTask(const QUuid& id)
{
    if (!m_taskStore)
        return;
    const auto it = m_taskStore->records().constFind(id);
    if (it == m_taskStore->records().constEnd())
        return;
    const QMQueuedTask tombstone = m_taskStore->markDeleted(id, it->pairingID, !m_isMac);
    stopWorkerOf(id);
    reloadQueue();
    if (m_isMac)
        sendTaskSnapshot(tombstone);
    else
        syncTask();
}

} // namespace qm
