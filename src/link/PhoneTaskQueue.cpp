// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PhoneTaskQueue.h"

#include "base/MainThread.h"
#include "base/SerialWorkQueue.h"
#include "link/LinkJson.h"
#include "link/LinkTexts.h"
#include "link/QMTaskQueueError.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace qm {

// What the jobs share with the worker: the store, and the count of jobs not
// yet run that `flush` waits on. Held by every job, so a job still queued
// when the queue object is gone has what it touches.
struct PhoneTaskQueue::Worker {
    std::unique_ptr<QMTaskQueueStore> store;
    double askedAt = 0; // the main thread's time when the running job was asked for
    std::mutex mutex;
    std::condition_variable drained;
    int queued = 0;

    void finishedOne()
    {
        {
            std::lock_guard lock(mutex);
            --queued;
        }
        drained.notify_all();
    }
};

PhoneTaskQueue::PhoneTaskQueue(Executor executor)
    : m_worker(std::make_shared<Worker>()), m_executor(std::move(executor)), m_mirror(std::make_shared<Mirror>())
{
    if (!m_executor) {
        m_ownQueue = std::make_unique<SerialWorkQueue>();
        m_executor = [queue = m_ownQueue.get()](std::function<void()> work) { queue->post(std::move(work)); };
    }
}

PhoneTaskQueue::~PhoneTaskQueue()
{
    m_mirror.reset(); // no `Done` runs any more
    if (m_ownQueue)
        flush();
}

void PhoneTaskQueue::open(const QString& folder, QMTaskQueueStore::Now now, Done done)
{
    m_folder = folder;
    if (now)
        m_now = std::move(now);
    post({}, std::move(done), true);
}

void PhoneTaskQueue::run(Job job, Done done)
{
    post(std::move(job), std::move(done), false);
}

void PhoneTaskQueue::post(Job job, Done done, bool opening)
{
    ++m_unfinished;
    {
        std::lock_guard lock(m_worker->mutex);
        ++m_worker->queued;
    }
    std::weak_ptr<Mirror> mirror = m_mirror;
    const QString folder = m_folder;
    // The store's clock is read here and handed over: the worker never reads
    // a clock the main thread moves.
    const double askedAt = m_now ? m_now() : linkjson::nowSinceReferenceDate();
    m_executor([this, worker = m_worker, mirror, job = std::move(job), done = std::move(done), opening, folder,
                askedAt]() mutable {
        std::exception_ptr error;
        worker->askedAt = askedAt;
        try {
            if (opening && !worker->store)
                worker->store = std::make_unique<QMTaskQueueStore>(folder, [w = worker.get()] { return w->askedAt; });
            else if (!worker->store)
                throw QMTaskQueueError(linktext::queueOpenFailed);
            else
                job(*worker->store);
        } catch (...) {
            error = std::current_exception();
        }
        // Implicitly shared: the copy costs nothing until the worker changes
        // the store again.
        QHash<QUuid, QMQueuedTask> records = worker->store ? worker->store->records() : QHash<QUuid, QMQueuedTask>();
        job = nullptr;
        postToMainThread([this, mirror, records = std::move(records), done = std::move(done), error, opening] {
            const std::shared_ptr<Mirror> alive = mirror.lock();
            if (!alive)
                return;
            alive->records = records;
            --m_unfinished;
            if (opening) {
                m_open = !error;
                m_openFailed = static_cast<bool>(error);
            }
            if (done)
                done(error);
        });
        worker->finishedOne();
    });
}

std::vector<QMQueuedTask> PhoneTaskQueue::orderedRecords() const
{
    std::vector<QMQueuedTask> out(m_mirror->records.cbegin(), m_mirror->records.cend());
    std::sort(out.begin(), out.end(), taskOrderLess);
    return out;
}

void PhoneTaskQueue::flush()
{
    std::unique_lock lock(m_worker->mutex);
    m_worker->drained.wait(lock, [&] { return m_worker->queued == 0; });
}

} // namespace qm
