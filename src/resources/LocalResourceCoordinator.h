// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/LatestValueChannel.h"
#include "resources/BudgetGate.h"
#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalResourceEnvironment.h"
#include "resources/LocalResourceCoordinatorError.h"
#include "resources/LocalResourceSnapshot.h"
#include "resources/LocalWorkerDescriptor.h"

#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <vector>

namespace qm {

class LoadLease;
class UseLease;

// The one table of local workers (every loaded or loadable model of every local
// engine) and the keeper of the unified-memory and GPU-memory budget.
//
// Engines take a load lease before they load a model (room in the budget; idle
// workers are evicted least recently used first to make it) and a use lease
// before each piece of work (which also carries the compute permit). The
// coordinator never loads or unloads a model itself: it calls the worker's
// `unload` action and keeps the books.
//
// All state sits behind one mutex that is never held across a wait, an `unload`
// action or an environment sample. Operations that may evict (load admission, a
// commit with extra bytes, environment updates) pass one at a time, first come
// first served, through the budget gate. The blocking operations run on worker
// threads, never on the main thread, and take a stop token where they can be
// cancelled (they then throw CancellationError).
class LocalResourceCoordinator : public std::enable_shared_from_this<LocalResourceCoordinator> {
public:
    using LoadLease = qm::LoadLease;
    using UseLease = qm::UseLease;
    using Workload = LocalComputeCoordinator::Workload;
    // Takes the pressure to keep and returns a freshly measured environment.
    using EnvironmentProvider = std::function<LocalResourceEnvironment(LocalResourcePressure)>;

    struct Totals {
        std::uint64_t residentUnifiedBytes = 0;
        std::uint64_t reservedLoadBytes = 0;
        std::uint64_t residentMetalBytes = 0;
        std::uint64_t reservedMetalBytes = 0;
    };

    // Without an environment the first one is sampled from the system; without
    // either, the provider samples the system too. An environment given without
    // a provider is never re-sampled (tests use that).
    static std::shared_ptr<LocalResourceCoordinator> create(std::shared_ptr<LocalComputeCoordinator> computeCoordinator,
                                                            std::optional<LocalResourceEnvironment> environment = std::nullopt,
                                                            EnvironmentProvider provider = {});
    // The process-wide instance over the process-wide compute coordinator.
    static LocalResourceCoordinator& shared();

    LocalComputeCoordinator& computeCoordinator() const { return *m_computeCoordinator; }

    // Adds or refreshes a worker; never fails. A known worker that is neither
    // loading nor unloading takes the new descriptor; registration never clears
    // residency.
    void registerWorker(const LocalWorkerDescriptor& descriptor, bool resident);
    // Throws LocalResourceCoordinatorError::unknownWorker.
    void setPinned(bool pinned, const LocalWorkerID& id);
    // Records that an engine dropped the worker's model on its own. Throws
    // unknownWorker, or workerInUse while a use waits or works.
    void markUnloaded(const LocalWorkerID& id);
    // Applies a new sample and evicts idle workers until the totals fit (under
    // critical pressure: every evictable worker). Returns the evicted ids in
    // eviction order; a stop before the gate is taken returns none. Never throws.
    std::vector<LocalWorkerID> updateEnvironment(const LocalResourceEnvironment& environment, std::stop_token token = {});

    LocalResourceSnapshot currentSnapshot() const;
    // A newest-only stream of snapshots that starts with the current one.
    // Closing the channel unsubscribes it.
    std::shared_ptr<LatestValueChannel<LocalResourceSnapshot>> observeSnapshots();

    // Load admission: registers the descriptor, reserves its load footprint and
    // evicts until it fits. Returns no lease when the worker is already
    // resident. Throws externalWorkerCannotBeLoaded, workerAlreadyLoading,
    // insufficientBudget (nothing is evicted when even evicting every idle
    // worker could not make room) or CancellationError; the reservation is
    // rolled back on every failure.
    std::shared_ptr<LoadLease> beginLoad(const LocalWorkerDescriptor& descriptor, std::stop_token token = {});
    // Makes the worker resident. Throws invalidLoadLease, insufficientBudget or
    // CancellationError (the last two only with a measured footprint larger than
    // the reservation; the lease then stays pending for the caller to cancel).
    void commitLoad(LoadLease& lease, std::optional<LocalResourceFootprint> measured = std::nullopt,
                    std::stop_token token = {});
    // Rolls a reservation back when it is still the current one. Called by LoadLease.
    void cancelLoad(const LocalWorkerID& id, const QUuid& reservation);

    // Records a use of a resident worker and waits for the compute permit.
    // Throws unknownWorker, workerNotResident or CancellationError. While the use
    // waits or works the worker is never evicted.
    std::shared_ptr<UseLease> acquireUse(const LocalWorkerID& id, Workload workload, std::stop_token token = {});
    // Drops a use token. Called by UseLease and by a failed acquireUse.
    void endUse(const LocalWorkerID& id, const QUuid& useToken);

    // The gate that loads, commits with extra bytes and environment updates
    // pass one at a time.
    BudgetGate& budgetGate() { return m_budgetGate; }

    Totals totals() const;

private:
    struct WorkerRecord {
        LocalWorkerDescriptor descriptor;
        bool isResident = false;
        bool isLoading = false;
        bool isUnloading = false;
        bool isPinned = false;
        std::optional<QUuid> loadToken;
        std::uint64_t reservedLoadBytes = 0;
        std::uint64_t reservedMetalBytes = 0;
        std::set<QUuid> waitingUseTokens;
        std::set<QUuid> workingUseTokens;
        std::uint64_t lastUsed = 0;

        bool isEvictable() const;
        void clearLoadState();
    };
    struct Extras {
        std::uint64_t unified = 0;
        std::uint64_t metal = 0;
    };
    enum class LoopCondition { overBudget, criticalPressureOrOverBudget };
    struct EvictionResult {
        std::vector<LocalWorkerID> evicted;
        bool ranOutOfCandidates = false;
    };

    LocalResourceCoordinator(std::shared_ptr<LocalComputeCoordinator> computeCoordinator,
                             LocalResourceEnvironment environment, EnvironmentProvider provider);

    WorkerRecord* findLocked(const LocalWorkerID& id);
    std::uint64_t stampLocked() { return ++m_logicalClock; }
    void registerLocked(const LocalWorkerDescriptor& descriptor, bool resident);
    Totals totalsLocked() const;
    LocalResourceBudget budgetLocked(const Totals& totals) const;
    bool withinBudgetLocked(Extras extras) const;
    bool fitsAfterEvictionLocked(Extras extras) const;
    std::optional<LocalWorkerID> evictionCandidateLocked(const std::set<LocalWorkerID>& excluded) const;
    LocalResourceCoordinatorError insufficientBudgetLocked(std::uint64_t requiredUnified, std::uint64_t requiredMetal) const;
    void cancelLoadLocked(const LocalWorkerID& id, const QUuid& reservation);
    LocalResourceSnapshot snapshotLocked() const;
    void publishSnapshotLocked();

    void resample();
    bool evict(const LocalWorkerID& id);
    EvictionResult runEvictionLoop(LoopCondition condition, Extras extras, const std::stop_token* cancellation);
    std::shared_ptr<LoadLease> reserveLoad(const LocalWorkerID& id, const std::stop_token& token);
    void evictForExtras(Extras extras, const std::stop_token& token);

    const std::shared_ptr<LocalComputeCoordinator> m_computeCoordinator;
    const EnvironmentProvider m_environmentProvider;

    mutable std::mutex m_mutex;
    LocalResourceEnvironment m_environment;
    std::uint64_t m_environmentUpdates = 0; // re-samples taken before an update are dropped
    std::map<LocalWorkerID, WorkerRecord> m_workers;
    std::uint64_t m_logicalClock = 0;
    std::vector<std::shared_ptr<LatestValueChannel<LocalResourceSnapshot>>> m_observers;
    BudgetGate m_budgetGate;
};

} // namespace qm
