// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/LatestValueChannel.h"
#include "base/EnumRawValues.h"

#include <QUuid>

#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace qm {

// The one compute permit of the process: at most one piece of heavy local work
// (recognition, generation, synthesis, a model load, indexing ...) runs at a time.
// Requests that find the permit taken wait in one queue; each release hands the
// permit to the waiter whose workload has the highest priority (the older one on
// a tie), except that a waiter passed over by `maximumPriorityBypasses` grants
// goes first, oldest first. All state sits behind one mutex; `acquire` blocks the
// calling (worker) thread and never runs on the main thread.
class LocalComputeCoordinator : public std::enable_shared_from_this<LocalComputeCoordinator> {
public:
    // The kind of work asking for the permit. Declaration order is not grant
    // order: `documents` ranks below `voice` and `speakers`.
    enum class Workload {
        interactiveSpeech,
        fileSpeech,
        assistant,
        documents,
        voice,
        speakers,
        translation,
        modelPreparation,
        backgroundIndex,
    };
    static constexpr std::array<const char*, 9> workloadRawValues = {
        "interactiveSpeech", "fileSpeech", "assistant", "documents", "voice",
        "speakers", "translation", "modelPreparation", "backgroundIndex"};
    static constexpr auto allWorkloads = enumCases<Workload>(workloadRawValues);
    static int priority(Workload workload);
    static QString rawValue(Workload workload) { return enumRawValue(workload, workloadRawValues); }
    static std::optional<Workload> workloadFromRawValue(QStringView text)
    {
        return enumFromRawValue<Workload>(text, workloadRawValues);
    }

    static constexpr std::uint64_t maximumPriorityBypasses = 6;

    // One grant of the permit. It is handed back exactly once: by the first
    // `release`, or when the object is destroyed. Any thread may release it.
    class Permit {
    public:
        Permit(std::shared_ptr<LocalComputeCoordinator> owner, QUuid id);
        ~Permit();
        Permit(const Permit&) = delete;
        Permit& operator=(const Permit&) = delete;

        // Hands the permit back. The first call does it before returning (the next
        // waiter has been granted by then); every call returns the same completed
        // future, which a concurrent caller may wait on. Never fails.
        std::shared_future<void> release();
        QUuid id() const { return m_id; }

    private:
        std::shared_ptr<LocalComputeCoordinator> m_owner;
        QUuid m_id;
        std::mutex m_lock;
        std::optional<std::shared_future<void>> m_releaseTask;
    };

    // One request as observers see it.
    struct QueueEntry {
        QUuid id;
        Workload workload = Workload::backgroundIndex;
        std::uint64_t sequence = 0;
        std::uint64_t priorityBypasses = 0;
        bool isStarvationProtected = false;
        friend bool operator==(const QueueEntry&, const QueueEntry&) = default;
    };

    struct QueueStatus {
        std::optional<QueueEntry> active;
        std::vector<QueueEntry> waiting; // in arrival order
        std::uint64_t grantsIssued = 0;
        friend bool operator==(const QueueStatus&, const QueueStatus&) = default;
    };

    static std::shared_ptr<LocalComputeCoordinator> create();
    // The process-wide instance.
    static LocalComputeCoordinator& shared();

    // Blocks until the permit is granted to this request. Throws
    // CancellationError when `token` is stopped before or during the wait, or
    // right after the grant (the permit is then handed back first).
    std::shared_ptr<Permit> acquire(Workload workload, std::stop_token token = {});

    QueueStatus queueStatus() const;

    // A newest-only stream of the queue's status, starting with the current one.
    // Closing the channel unsubscribes it.
    std::shared_ptr<LatestValueChannel<QueueStatus>> observeQueueStatus();

    // Whether the calling thread acquired the permit that is active now. A thread
    // that waits for the permit while holding it waits on itself for ever.
    bool isHeldByCurrentThread() const;

private:
    LocalComputeCoordinator() = default;

    struct Active {
        QUuid id;
        Workload workload;
        std::uint64_t sequence;
        std::thread::id holder;
    };
    struct Waiter {
        QUuid id;
        Workload workload;
        std::uint64_t sequence;
        std::uint64_t grantsAtEnqueue;
        std::thread::id holder;
    };

    void release(const QUuid& id);
    void releaseLocked(const QUuid& id);
    bool withdrawLocked(const QUuid& id);
    std::size_t nextWaiterIndexLocked() const;
    QueueStatus queueStatusLocked() const;
    void publishStatusLocked();

    mutable std::mutex m_mutex;
    std::condition_variable_any m_granted;
    std::optional<Active> m_active;
    std::vector<Waiter> m_waiters;
    std::uint64_t m_sequence = 0;
    std::uint64_t m_grantsIssued = 0;
    std::vector<std::shared_ptr<LatestValueChannel<QueueStatus>>> m_observers;
};

} // namespace qm
