// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/QMQueuedTask.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace qm {

// The durable queue of phone tasks: one JSON file per task, named after its
// id, in one private folder. The folder is opened once and every file is read
// and written through its descriptor, never following a link; a task file is
// created exclusively with mode 0600, synced and renamed into place. It does
// file work in every call, so the application keeps it on the task queue's
// worker (PhoneTaskQueue): one thread, one operation at a time. Errors are
// QMTaskQueueError with the queue's own texts, or std::runtime_error for a
// file-system failure.
class QMTaskQueueStore {
public:
    using Now = std::function<double()>; // seconds since 2001-01-01 UTC

    // Opens the store on `directory` (created 0700 when missing; an existing
    // folder is set to 0700). Reads every task file; one that cannot be read
    // (not a regular file, a link, damaged, past the limits, holding another
    // task) is set aside as "<name>.corrupt-<time>" and logged, and the others
    // open. Once all were read, removes the temporary files of writes a crash
    // cut short.
    explicit QMTaskQueueStore(const QString& directory, Now now = {});
    ~QMTaskQueueStore();
    QMTaskQueueStore(const QMTaskQueueStore&) = delete;
    QMTaskQueueStore& operator=(const QMTaskQueueStore&) = delete;

    static constexpr qint64 largestFile = 5500000;
    static constexpr qint64 largestTotal = 67108864;
    static constexpr int mostOpenTasks = 50;

    const QString& directory() const { return m_directory; }
    const QHash<QUuid, QMQueuedTask>& records() const { return m_records; }
    // Every record in task order.
    std::vector<QMQueuedTask> orderedRecords() const;

    void save(const QMQueuedTask& task);
    // This computer's intake of a submitted task.
    QMQueuedTask acceptSubmission(const QMQueuedTask& submitted, const QUuid& pairing);
    // The tombstone of a deletion; `requestOnly` on the phone, whose deletion
    // still has to reach this computer.
    QMQueuedTask markDeleted(const QUuid& id, const QUuid& pairing, bool requestOnly);
    // The phone's merge of a snapshot from this computer: the phone's record
    // afterwards, or none when the snapshot concerns no task of this pairing.
    std::optional<QMQueuedTask> validateResult(const QMQueuedTask& snapshot, const QUuid& pairing);
    // Tasks left running by an earlier run go back to accepted.
    void requeueInterrupted(const QUuid& pairing);
    // The prompt handed to the answer engine, with confirmed earlier turns of
    // the same paired chat before an answer task's own prompt.
    QString promptWithHistory(const QMQueuedTask& task) const;

private:
    void readAll();
    void readEntry(const QString& name, qint64& total);
    static std::optional<QMQueuedTask> parsedTask(const QByteArray& contents, const QUuid& id, QString& failure);
    void setAside(const QString& name, const QString& failure);
    void sweepTemporaries(const std::vector<QString>& names);
    void writeFile(const QString& name, const QByteArray& contents);

    QString m_directory;
    Now m_now;
    int m_folder = -1;
    QHash<QUuid, QMQueuedTask> m_records;
    QHash<QUuid, qint64> m_sizes;
};

} // namespace qm
