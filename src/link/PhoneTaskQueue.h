// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/QMTaskQueueStore.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace qm {

class SerialWorkQueue;

// The phone task queue as the main thread uses it: the store itself lives on
// a worker, where it is opened and where every read and write of its files
// runs, one job at a time and in the order they were asked for. Each job's
// outcome comes back on the main thread together with a copy of the records
// as the job left them, so the main thread reads the queue without touching
// a file. Main thread only, apart from `flush`.
class PhoneTaskQueue {
public:
    // Runs a job off the main thread; jobs must run one at a time, in order.
    using Executor = std::function<void(std::function<void()>)>;
    // Store work, on the worker; what it throws reaches its `Done`.
    using Job = std::function<void(QMTaskQueueStore& store)>;
    // On the main thread once the job ran: its error, or none.
    using Done = std::function<void(std::exception_ptr error)>;

    // Without an executor the queue keeps a worker thread of its own.
    explicit PhoneTaskQueue(Executor executor = {});
    // Lets every job already asked for run to its end first (its `Done` is
    // dropped), so no write is lost with the queue.
    ~PhoneTaskQueue();
    PhoneTaskQueue(const PhoneTaskQueue&) = delete;
    PhoneTaskQueue& operator=(const PhoneTaskQueue&) = delete;

    // Opens the store on `folder` on the worker; the jobs asked for before it
    // ends wait for it. `now` is read on the main thread as each job is asked
    // for, and the store sees that time. A job on a store that could not be opened fails with
    // the queue's "could not open" error.
    void open(const QString& folder, QMTaskQueueStore::Now now, Done done);
    void run(Job job, Done done = {});

    // Whether the store opened (known once the opening's `Done` ran).
    bool isOpen() const { return m_open; }
    bool openFailed() const { return m_openFailed; }
    const QString& folder() const { return m_folder; }
    // The records as the last finished job left them.
    const QHash<QUuid, QMQueuedTask>& records() const { return m_mirror->records; }
    std::vector<QMQueuedTask> orderedRecords() const;
    // No job is waiting, running or waiting for its `Done`.
    bool idle() const { return m_unfinished == 0; }

    // Blocks until every job asked for so far has run on the worker (their
    // `Done` still comes later, on the main thread). For the end of the
    // process: a write asked for must reach the disk before it quits.
    void flush();

private:
    struct Worker;
    struct Mirror {
        QHash<QUuid, QMQueuedTask> records;
    };

    void post(Job job, Done done, bool opening);

    std::shared_ptr<Worker> m_worker;
    std::unique_ptr<SerialWorkQueue> m_ownQueue;
    Executor m_executor;
    QMTaskQueueStore::Now m_now;
    std::shared_ptr<Mirror> m_mirror;
    QString m_folder;
    bool m_open = false;
    bool m_openFailed = false;
    int m_unfinished = 0;
};

} // namespace qm
