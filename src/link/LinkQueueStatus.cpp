// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkQueueStatus.h"

#include "link/LinkErrorKey.h"
#include "link/LinkTexts.h"
#include "link/PhoneTaskQueue.h"

namespace qm {

// Copies the queue's state into plain members for the views, and each setter emits `changed` after
// its write, so a reader never sees the old value.
void LinkQueueStatus::showQueue(const PhoneTaskQueue* queue)
{
    m_tasks.clear();
    m_pendingDeletions = 0;
    if (queue) {
        // The records arrive by value, so moving them out leaves the queue's own untouched.
        for (QMQueuedTask& task : queue->orderedRecords()) {
            if (task.deleteRequested)
                ++m_pendingDeletions;
            // A task whose deletion is requested but not finished is both counted and listed.
            if (task.state != QMTaskState::deleted)
                m_tasks.push_back(std::move(task));
        }
    }
    emit changed();
}

void LinkQueueStatus::setProblem(const QString& problem)
{
    m_problem = problem;
    emit changed();
}

void LinkQueueStatus::reportError(std::exception_ptr error)
{
    setProblem(linkErrorKey(error, linktext::taskSaveFailed));
}

void LinkQueueStatus::setPaused(bool paused)
{
    m_paused = paused;
    emit changed();
}

} // namespace qm
