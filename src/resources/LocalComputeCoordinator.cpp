// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/LocalComputeCoordinator.h"
#include "resources/ResourcesObjects.h"

#include "base/CancellationError.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace qm {

// Grants a single permit to one request at a time. acquire() takes a free permit or queues a
// waiter and sleeps; releaseLocked() lets nextWaiterIndexLocked() choose a successor, writes it
// into m_active and wakes the sleepers, so the permit is free only while nobody waits. Methods
// ending in Locked expect the caller to hold m_mutex. Each change to the active request or the
// queue is published to the observers under that same lock.
int LocalComputeCoordinator::priority(Workload workload)
{
    switch (workload) {
    case Workload::interactiveSpeech: return 900;
    case Workload::fileSpeech: return 700;
    case Workload::assistant: return 600;
    case Workload::documents: return 450;
    case Workload::voice: return 550;
    case Workload::speakers: return 500;
    case Workload::translation: return 400;
    case Workload::modelPreparation: return 200;
    case Workload::backgroundIndex: return 100;
    }
    return 0;
}

std::shared_ptr<LocalComputeCoordinator> LocalComputeCoordinator::create()
{
    // The constructor is private, out of reach of std::make_shared. The object must be owned by a
    // shared_ptr because acquire() calls shared_from_this().
    return std::shared_ptr<LocalComputeCoordinator>(new LocalComputeCoordinator());
}

LocalComputeCoordinator& LocalComputeCoordinator::shared()
{
    return ResourcesObjects::process().module().compute;
}

std::shared_ptr<LocalComputeCoordinator::Permit> LocalComputeCoordinator::acquire(Workload workload,
                                                                                   std::stop_token token)
{
    throwIfCancelled(token);
    const QUuid id = QUuid::createUuid();
    std::unique_lock lock(m_mutex);
    const std::uint64_t sequence = ++m_sequence;
    if (!m_active) {
        // A grant of the free permit passes nobody over, so m_grantsIssued stays as it is.
        m_active = Active{id, workload, sequence, std::this_thread::get_id()};
        publishStatusLocked();
        lock.unlock();
        return std::make_shared<Permit>(shared_from_this(), id);
    }

    // Storing the current grant count lets the number of bypasses be computed later by
    // subtraction. The thread id is stored because the grant is written by whichever thread
    // releases the permit.
    m_waiters.push_back(Waiter{id, workload, sequence, m_grantsIssued, std::this_thread::get_id()});
    publishStatusLocked();
    const bool granted = m_granted.wait(lock, token, [&] { return m_active && m_active->id == id; });
    if (!granted) {
        // Stopped while waiting: leave the queue without a grant.
        withdrawLocked(id);
        throw CancellationError();
    }
    // Unlocked before the permit exists, since its release() takes m_mutex again and the mutex is
    // not recursive.
    lock.unlock();
    auto permit = std::make_shared<Permit>(shared_from_this(), id);
    if (token.stop_requested()) {
        // Stopped right as the grant arrived: a cancelled request never keeps the permit.
        permit->release();
        throw CancellationError();
    }
    return permit;
}

void LocalComputeCoordinator::release(const QUuid& id)
{
    std::lock_guard lock(m_mutex);
    releaseLocked(id);
}

void LocalComputeCoordinator::releaseLocked(const QUuid& id)
{
    if (!m_active || m_active->id != id)
        return; // a stale or repeated release is harmless
    if (m_waiters.empty()) {
        m_active.reset();
        publishStatusLocked();
        return;
    }
    const std::size_t index = nextWaiterIndexLocked();
    const Waiter next = m_waiters[index];
    m_waiters.erase(m_waiters.begin() + static_cast<std::ptrdiff_t>(index));
    // Counted after the choice, so a waiter's bypasses cover only grants that went to others.
    ++m_grantsIssued;
    m_active = Active{next.id, next.workload, next.sequence, next.holder};
    publishStatusLocked();
    // Every waiter sleeps on the same condition variable and checks for its own id, so all must
    // wake for the chosen one to notice.
    m_granted.notify_all();
}

bool LocalComputeCoordinator::withdrawLocked(const QUuid& id)
{
    const auto it = std::find_if(m_waiters.begin(), m_waiters.end(), [&](const Waiter& w) { return w.id == id; });
    if (it == m_waiters.end())
        return false;
    m_waiters.erase(it);
    publishStatusLocked();
    return true;
}

std::size_t LocalComputeCoordinator::nextWaiterIndexLocked() const
{
    if (m_waiters.empty()) {
        std::fputs("LocalComputeCoordinator: choosing the next waiter of an empty queue\n", stderr);
        std::abort();
    }
    // A waiter queued at grant count 10 becomes protected at 16, after six grants to others. The
    // first comparison keeps the unsigned subtraction from wrapping.
    const auto isProtected = [&](const Waiter& w) {
        return m_grantsIssued >= w.grantsAtEnqueue && m_grantsIssued - w.grantsAtEnqueue >= maximumPriorityBypasses;
    };
    // One protected waiter is enough to set priorities aside: a `backgroundIndex` request with six
    // bypasses goes before an `interactiveSpeech` request with two.
    const bool anyProtected = std::any_of(m_waiters.begin(), m_waiters.end(), isProtected);

    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < m_waiters.size(); ++i) {
        const Waiter& candidate = m_waiters[i];
        if (anyProtected && !isProtected(candidate))
            continue;
        if (!best) {
            best = i;
            continue;
        }
        const Waiter& current = m_waiters[*best];
        // With nobody protected, `documents` (450) at sequence 4 loses to `voice` (550) at
        // sequence 5, which in turn beats another `voice` at sequence 7.
        const bool better = anyProtected
            ? candidate.sequence < current.sequence
            : (priority(candidate.workload) > priority(current.workload)
               || (priority(candidate.workload) == priority(current.workload) && candidate.sequence < current.sequence));
        if (better)
            best = i;
    }
    return *best;
}

LocalComputeCoordinator::QueueStatus LocalComputeCoordinator::queueStatus() const
{
    std::lock_guard lock(m_mutex);
    return queueStatusLocked();
}

LocalComputeCoordinator::QueueStatus LocalComputeCoordinator::queueStatusLocked() const
{
    QueueStatus status;
    // The active request is reported with no bypasses and no protection, even if it was protected
    // while waiting.
    if (m_active)
        status.active = QueueEntry{m_active->id, m_active->workload, m_active->sequence, 0, false};
    for (const Waiter& waiter : m_waiters) {
        const std::uint64_t bypasses = m_grantsIssued >= waiter.grantsAtEnqueue ? m_grantsIssued - waiter.grantsAtEnqueue : 0;
        status.waiting.push_back(
            QueueEntry{waiter.id, waiter.workload, waiter.sequence, bypasses, bypasses >= maximumPriorityBypasses});
    }
    std::sort(status.waiting.begin(), status.waiting.end(),
              [](const QueueEntry& a, const QueueEntry& b) { return a.sequence < b.sequence; });
    status.grantsIssued = m_grantsIssued;
    return status;
}

void LocalComputeCoordinator::publishStatusLocked()
{
    // Closed channels are dropped here, at the next status change, not at the moment they close.
    std::erase_if(m_observers, [](const auto& channel) { return channel->isClosed(); });
    if (m_observers.empty())
        return;
    const QueueStatus status = queueStatusLocked();
    for (const auto& channel : m_observers)
        channel->send(status);
}

std::shared_ptr<LatestValueChannel<LocalComputeCoordinator::QueueStatus>> LocalComputeCoordinator::observeQueueStatus()
{
    auto channel = std::make_shared<LatestValueChannel<QueueStatus>>();
    std::lock_guard lock(m_mutex);
    // Sending the current status and registering happen under one lock, so no change can fall
    // between them unseen.
    channel->send(queueStatusLocked());
    m_observers.push_back(channel);
    return channel;
}

bool LocalComputeCoordinator::isHeldByCurrentThread() const
{
    std::lock_guard lock(m_mutex);
    // Compares with the thread that called acquire(), even if the permit object has since been
    // passed to another thread.
    return m_active && m_active->holder == std::this_thread::get_id();
}

LocalComputeCoordinator::Permit::Permit(std::shared_ptr<LocalComputeCoordinator> owner, QUuid id)
    : m_owner(std::move(owner)), m_id(id)
{
}

LocalComputeCoordinator::Permit::~Permit()
{
    release();
}

std::shared_future<void> LocalComputeCoordinator::Permit::release()
{
    std::promise<void> done;
    {
        std::lock_guard lock(m_lock);
        if (m_releaseTask)
            return *m_releaseTask;
        // Stored before the lock is dropped, so a concurrent second caller gets this future
        // instead of releasing again.
        m_releaseTask = done.get_future().share();
    }
    // Outside the permit's lock: the coordinator's lock is never taken inside it.
    m_owner->release(m_id);
    // Completed only after the coordinator has handed the permit on, so whoever waits on the
    // future knows that the handover is done.
    done.set_value();
    std::lock_guard lock(m_lock);
    return *m_releaseTask;
}

} // namespace qm
