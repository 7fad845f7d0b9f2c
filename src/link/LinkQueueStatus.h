// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/QMQueuedTask.h"

#include <QObject>
#include <QString>

#include <exception>
#include <vector>

namespace qm {

class PhoneTaskQueue;

// What the phone link shows of its task queue: the tasks in it (deleted ones
// left out), how many deletions still wait for the other end, the problem to
// show and whether processing is paused. The link keeps it up to date; the
// views read it and follow `changed`. Main thread only.
//
// `queueProblem` is an English key of the interface-string lookup (or a text
// the other end sent); empty when there is none.
class LinkQueueStatus : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString queueProblem READ queueProblem NOTIFY changed)
    Q_PROPERTY(bool taskProcessingPaused READ taskProcessingPaused NOTIFY changed)
    Q_PROPERTY(int pendingTaskDeletions READ pendingTaskDeletions NOTIFY changed)

public:
    using QObject::QObject;

    const std::vector<QMQueuedTask>& queuedTasks() const { return m_tasks; }
    int pendingTaskDeletions() const { return m_pendingDeletions; }
    const QString& queueProblem() const { return m_problem; }
    bool taskProcessingPaused() const { return m_paused; }

    // Reads the queue's records again; no queue shows none.
    void showQueue(const PhoneTaskQueue* queue);
    void setProblem(const QString& problem);
    void setProblem(const char* key) { setProblem(QString::fromUtf8(key)); }
    // The key of a failed store operation's error, the task-save failure when it names none.
    void reportError(std::exception_ptr error);
    void setPaused(bool paused);

signals:
    void changed();

private:
    std::vector<QMQueuedTask> m_tasks;
    int m_pendingDeletions = 0;
    QString m_problem;
    bool m_paused = false;
};

} // namespace qm
