// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/LocalResourceCoordinator.h"
#include "resources/ResourcesObjects.h"

#include "base/CancellationError.h"
#include "resources/LoadLease.h"
#include "resources/ResourceArithmetic.h"
#include "resources/UseLease.h"

#include <algorithm>

namespace qm {

using namespace resources;


// Keeps the table of local workers and decides which may be loaded, used or evicted so that
// resident and reserved bytes stay within the budget. A load reserves its bytes first, evicts idle
// workers until the total fits, and becomes resident on commit; a use marks the worker busy before
// it waits for the compute permit. m_mutex guards the table, while m_budgetGate lets one budget
// decision at a time run across several lockings. Sampling, unload actions and permit waits happen
// with m_mutex released, so records are looked up again afterwards.
bool LocalResourceCoordinator::WorkerRecord::isEvictable() const
{
    const auto ownership = descriptor.ownership;
    const auto retention = descriptor.retention;
    // A waiting use protects a worker as much as a working one. The worker must also be owned by
    // this side, have a retention that permits eviction, and bring an unload action, since without
    // one there is no way to free it.
    return isResident && !isLoading && !isUnloading && waitingUseTokens.empty() && workingUseTokens.empty()
           && !isPinned
           && (ownership == LocalWorkerOwnership::inProcess || ownership == LocalWorkerOwnership::managedProcess)
           && (retention == LocalWorkerRetention::interactiveWarm || retention == LocalWorkerRetention::evictable)
           && static_cast<bool>(descriptor.unload);
}

// Gives the reserved bytes back to the totals and forgets the token, so a lease from this load no
// longer matches the record. Residence is left to the caller.
void LocalResourceCoordinator::WorkerRecord::clearLoadState()
{
    isLoading = false;
    loadToken.reset();
    reservedLoadBytes = 0;
    reservedMetalBytes = 0;
}

LocalResourceCoordinator::LocalResourceCoordinator(std::shared_ptr<LocalComputeCoordinator> computeCoordinator,
                                                   LocalResourceEnvironment environment, EnvironmentProvider provider)
    : m_computeCoordinator(std::move(computeCoordinator))
    , m_environmentProvider(std::move(provider))
    , m_environment(std::move(environment))
{
}

// Three set-ups are possible. With neither argument the system is sampled now and on each
// resample. With only an environment there is no provider, so that environment stays until
// updateEnvironment replaces it. With a provider, later samples come from it, though the first
// still comes from the system unless an environment is given.
std::shared_ptr<LocalResourceCoordinator> LocalResourceCoordinator::create(
    std::shared_ptr<LocalComputeCoordinator> computeCoordinator, std::optional<LocalResourceEnvironment> environment,
    EnvironmentProvider provider)
{
    if (!environment && !provider)
        provider = [](LocalResourcePressure pressure) { return LocalResourceEnvironment::sample(pressure); };
    LocalResourceEnvironment first = environment ? *environment : LocalResourceEnvironment::sample();
    // The object has to be owned by a shared_ptr from the start, because the leases are built with
    // shared_from_this().
    return std::shared_ptr<LocalResourceCoordinator>(
        new LocalResourceCoordinator(std::move(computeCoordinator), std::move(first), std::move(provider)));
}

LocalResourceCoordinator& LocalResourceCoordinator::shared()
{
    return ResourcesObjects::process().module().coordinator;
}

// MARK: - Table

LocalResourceCoordinator::WorkerRecord* LocalResourceCoordinator::findLocked(const LocalWorkerID& id)
{
    const auto it = m_workers.find(id);
    return it == m_workers.end() ? nullptr : &it->second;
}

void LocalResourceCoordinator::registerWorker(const LocalWorkerDescriptor& descriptor, bool resident)
{
    std::lock_guard lock(m_mutex);
    registerLocked(descriptor, resident);
}

// Adds a worker or refreshes a known one; the caller holds m_mutex. Registering never ends
// residence: passing false for a resident worker leaves it resident, which beginLoad relies on to
// find out that there is nothing to load.
void LocalResourceCoordinator::registerLocked(const LocalWorkerDescriptor& descriptor, bool resident)
{
    const std::uint64_t stamp = stampLocked();
    WorkerRecord* record = findLocked(descriptor.id);
    if (!record) {
        WorkerRecord created;
        created.descriptor = descriptor;
        created.isResident = resident;
        created.lastUsed = stamp;
        m_workers.emplace(descriptor.id, std::move(created));
    } else {
        // While a load or unload runs, the descriptor stays as it is, because the reservation or
        // the running unload action was taken from it. Only the stamp moves on.
        if (!record->isLoading && !record->isUnloading) {
            record->descriptor = descriptor;
            record->isResident = record->isResident || resident;
        }
        record->lastUsed = stamp;
    }
    publishSnapshotLocked();
}

// This pin is separate from the pinnedSession retention. Clearing it does not make a worker with
// that retention evictable.
void LocalResourceCoordinator::setPinned(bool pinned, const LocalWorkerID& id)
{
    std::lock_guard lock(m_mutex);
    WorkerRecord* record = findLocked(id);
    if (!record)
        throw LocalResourceCoordinatorError::unknownWorker(id);
    record->isPinned = pinned;
    publishSnapshotLocked();
}

// For a worker whose memory is already gone. It is refused while a use waits or works. A load in
// progress loses its reservation, so a later commit of its lease fails and a later cancel does
// nothing.
void LocalResourceCoordinator::markUnloaded(const LocalWorkerID& id)
{
    {
        std::lock_guard lock(m_mutex);
        WorkerRecord* record = findLocked(id);
        if (!record)
            throw LocalResourceCoordinatorError::unknownWorker(id);
        if (!record->waitingUseTokens.empty() || !record->workingUseTokens.empty())
            throw LocalResourceCoordinatorError::workerInUse(id);
        record->isResident = false;
        // Clearing this flag is also how evict learns that the worker was marked unloaded while
        // its unload action ran.
        record->isUnloading = false;
        record->clearLoadState();
    }
    // The freed memory has to be measured before the snapshot goes out, and resample takes m_mutex
    // itself, hence the two separate lockings.
    resample();
    std::lock_guard lock(m_mutex);
    publishSnapshotLocked();
}

// MARK: - Totals and budget

LocalResourceCoordinator::Totals LocalResourceCoordinator::totals() const
{
    std::lock_guard lock(m_mutex);
    return totalsLocked();
}

// A loading worker counts through its reservation, a resident one through its footprint, and one
// being unloaded still counts as resident. Sums stop at the largest value instead of wrapping, so
// absurd footprints read as over budget rather than as small.
LocalResourceCoordinator::Totals LocalResourceCoordinator::totalsLocked() const
{
    Totals totals;
    for (const auto& [id, record] : m_workers) {
        if (record.isResident) {
            totals.residentUnifiedBytes = saturatingAdd(totals.residentUnifiedBytes, record.descriptor.footprint.unifiedBytes());
            totals.residentMetalBytes = saturatingAdd(totals.residentMetalBytes, record.descriptor.footprint.metalBytes);
        }
        totals.reservedLoadBytes = saturatingAdd(totals.reservedLoadBytes, record.reservedLoadBytes);
        totals.reservedMetalBytes = saturatingAdd(totals.reservedMetalBytes, record.reservedMetalBytes);
    }
    return totals;
}

LocalResourceBudget LocalResourceCoordinator::budgetLocked(const Totals& totals) const
{
    return computeBudget(m_environment, totals.residentUnifiedBytes);
}

// Extras are bytes not yet in the table. A load passes none, as its reservation is already in the
// totals. With 5 GiB resident, 3 GiB reserved and 1 GiB extra, a budget of 8 GiB is exceeded.
bool LocalResourceCoordinator::withinBudgetLocked(Extras extras) const
{
    const Totals totals = totalsLocked();
    const LocalResourceBudget budget = budgetLocked(totals);
    const std::uint64_t unified = saturatingAdd(saturatingAdd(totals.residentUnifiedBytes, totals.reservedLoadBytes), extras.unified);
    const std::uint64_t metal = saturatingAdd(saturatingAdd(totals.residentMetalBytes, totals.reservedMetalBytes), extras.metal);
    return unified <= budget.unifiedMemoryBytes && metal <= budget.metalBytes;
}

// Asks whether evicting every idle worker would be enough, without evicting any. With 10 GiB
// resident, 4 GiB of it evictable, 5 GiB reserved and a budget of 12 GiB, the need is 11 GiB and
// fits.
bool LocalResourceCoordinator::fitsAfterEvictionLocked(Extras extras) const
{
    const Totals totals = totalsLocked();
    // The budget is taken from the present resident total, not the reduced one: what an eviction
    // takes from the resident bytes should reappear as available memory, so the cap built from
    // their sum stays about the same.
    const LocalResourceBudget budget = budgetLocked(totals);
    std::uint64_t reclaimableUnified = 0;
    std::uint64_t reclaimableMetal = 0;
    for (const auto& [id, record] : m_workers) {
        if (!record.isEvictable())
            continue;
        reclaimableUnified = saturatingAdd(reclaimableUnified, record.descriptor.footprint.unifiedBytes());
        reclaimableMetal = saturatingAdd(reclaimableMetal, record.descriptor.footprint.metalBytes);
    }
    const std::uint64_t unifiedNeed = saturatingAdd(
        saturatingAdd(subtractingToZero(totals.residentUnifiedBytes, reclaimableUnified), totals.reservedLoadBytes),
        extras.unified);
    const std::uint64_t metalNeed = saturatingAdd(
        saturatingAdd(subtractingToZero(totals.residentMetalBytes, reclaimableMetal), totals.reservedMetalBytes),
        extras.metal);
    return unifiedNeed <= budget.unifiedMemoryBytes && metalNeed <= budget.metalBytes;
}

// Pairs what was asked for with what is free now, not counting what eviction could free. A budget
// of 12 GiB with 5 resident and 2 reserved reports 5 GiB. The caller drops its own reservation
// first, or that would be subtracted too.
LocalResourceCoordinatorError LocalResourceCoordinator::insufficientBudgetLocked(std::uint64_t requiredUnified,
                                                                                 std::uint64_t requiredMetal) const
{
    const Totals totals = totalsLocked();
    const LocalResourceBudget budget = budgetLocked(totals);
    return LocalResourceCoordinatorError::insufficientBudget({
        requiredUnified,
        subtractingToZero(budget.unifiedMemoryBytes, saturatingAdd(totals.residentUnifiedBytes, totals.reservedLoadBytes)),
        requiredMetal,
        subtractingToZero(budget.metalBytes, saturatingAdd(totals.residentMetalBytes, totals.reservedMetalBytes)),
    });
}

// MARK: - Environment

void LocalResourceCoordinator::resample()
{
    // Without a provider the environment is fixed and changes only through updateEnvironment.
    if (!m_environmentProvider)
        return;
    LocalResourcePressure pressure;
    std::uint64_t updatesBefore = 0;
    {
        std::lock_guard lock(m_mutex);
        pressure = m_environment.pressure;
        // Remembers how many explicit updates there have been, to notice one that arrives during
        // the measurement.
        updatesBefore = m_environmentUpdates;
    }
    // Measured without the lock: sampling reads files and may ask the system bus.
    LocalResourceEnvironment measured = m_environmentProvider(pressure);
    std::lock_guard lock(m_mutex);
    // An environment set through updateEnvironment in the meantime is newer than this measurement
    // and must not be overwritten by it.
    if (m_environmentUpdates == updatesBefore)
        m_environment = std::move(measured);
}

// Applies a new environment and evicts until it is satisfied, returning the evicted ids in order.
// A stop while waiting for the gate returns an empty list and leaves the old environment in place.
// Once the gate is held, the token is no longer consulted.
std::vector<LocalWorkerID> LocalResourceCoordinator::updateEnvironment(const LocalResourceEnvironment& environment,
                                                                       std::stop_token token)
{
    std::optional<BudgetGate::Hold> gate;
    try {
        gate.emplace(m_budgetGate, token);
    } catch (const CancellationError&) {
        return {};
    }
    {
        std::lock_guard lock(m_mutex);
        m_environment = environment;
        // Makes a resample that began earlier discard its result.
        ++m_environmentUpdates;
        publishSnapshotLocked();
    }
    // Under critical pressure the loop goes on even within budget, until no evictable worker is
    // left. Running out of candidates is therefore a normal end here and is not reported.
    EvictionResult result = runEvictionLoop(LoopCondition::criticalPressureOrOverBudget, {}, nullptr);
    std::lock_guard lock(m_mutex);
    publishSnapshotLocked();
    return std::move(result.evicted);
}

// MARK: - Eviction

std::optional<LocalWorkerID> LocalResourceCoordinator::evictionCandidateLocked(const std::set<LocalWorkerID>& excluded) const
{
    const WorkerRecord* best = nullptr;
    // The table is ordered by id, so on equal stamps the first id stays chosen.
    for (const auto& [id, record] : m_workers) {
        if (!record.isEvictable() || excluded.count(id) > 0)
            continue;
        if (!best || record.lastUsed < best->lastUsed)
            best = &record;
    }
    // The id is copied out because the caller releases the lock before it evicts, after which a
    // pointer into the table could no longer be relied on.
    return best ? std::optional<LocalWorkerID>(best->descriptor.id) : std::nullopt;
}

// Unloads one worker in three steps: mark it under the lock, run its action without the lock, then
// record the outcome under the lock. Returns true only if the worker ended up not resident.
bool LocalResourceCoordinator::evict(const LocalWorkerID& id)
{
    LocalWorkerDescriptor::UnloadAction unload;
    {
        std::lock_guard lock(m_mutex);
        WorkerRecord* record = findLocked(id);
        // The lock was released after the candidate was chosen, so a use or a pin may have arrived
        // since.
        if (!record || !record->isEvictable())
            return false;
        // From here until the flag is cleared the worker cannot be chosen again, acquireUse
        // refuses it, and registration leaves its descriptor alone.
        record->isUnloading = true;
        unload = record->descriptor.unload;
        publishSnapshotLocked();
    }
    bool unloaded = false;
    try {
        unloaded = unload();
    } catch (...) {
        unloaded = false; // an action that fails did not free anything
    }
    // Must follow the action. The resident total is about to shrink, and with the old available
    // figure the budget cap would shrink by the same amount, so the eviction would seem to have
    // gained nothing.
    resample();

    std::lock_guard lock(m_mutex);
    WorkerRecord* record = findLocked(id);
    if (!record)
        return false;
    if (!record->isUnloading)
        return !record->isResident; // marked unloaded while the action ran
    record->isUnloading = false;
    // After a failure the worker stays resident and can be evicted again later; its bytes keep
    // counting.
    if (unloaded) {
        record->isResident = false;
        record->clearLoadState();
    }
    publishSnapshotLocked();
    return unloaded;
}

// Evicts the least recently used worker, one at a time, and decides afresh after each whether more
// is needed. Callers hold m_budgetGate. A worker that refuses goes on the excluded list, so a
// failing unload action cannot keep the loop running for ever.
LocalResourceCoordinator::EvictionResult LocalResourceCoordinator::runEvictionLoop(LoopCondition condition,
                                                                                   Extras extras,
                                                                                   const std::stop_token* cancellation)
{
    EvictionResult result;
    std::set<LocalWorkerID> excluded;
    while (true) {
        std::optional<LocalWorkerID> candidate;
        {
            std::lock_guard lock(m_mutex);
            const bool mustEvict = !withinBudgetLocked(extras)
                                   || (condition == LoopCondition::criticalPressureOrOverBudget
                                       && m_environment.pressure == LocalResourcePressure::critical);
            if (!mustEvict)
                return result;
            // Checked only when another eviction is needed, so a loop that has reached its goal
            // returns normally despite a stop request. Workers evicted before a cancellation stay
            // evicted.
            if (cancellation)
                throwIfCancelled(*cancellation);
            candidate = evictionCandidateLocked(excluded);
        }
        if (!candidate) {
            result.ranOutOfCandidates = true;
            return result;
        }
        if (evict(*candidate))
            result.evicted.push_back(*candidate);
        else
            excluded.insert(*candidate); // refused or failed: not tried again in this loop
    }
}

// MARK: - Loads

std::shared_ptr<LoadLease> LocalResourceCoordinator::beginLoad(const LocalWorkerDescriptor& descriptor,
                                                               std::stop_token token)
{
    throwIfCancelled(token);
    // Held until reserveLoad has finished, so that two loads cannot plan their evictions at the
    // same time. Waiting here can take as long as another load's evictions, hence the second look
    // at the token.
    BudgetGate::Hold gate(m_budgetGate, token);
    throwIfCancelled(token);
    {
        std::lock_guard lock(m_mutex);
        registerLocked(descriptor, false);
        if (findLocked(descriptor.id)->isResident)
            return nullptr;
    }
    return reserveLoad(descriptor.id, token);
}

// Records the reservation first and evicts afterwards, so the totals include the new load
// throughout. Each failure after that point takes the reservation back. On success the returned
// lease carries the token that commitLoad and cancelLoad compare with the record.
std::shared_ptr<LoadLease> LocalResourceCoordinator::reserveLoad(const LocalWorkerID& id, const std::stop_token& token)
{
    resample();
    QUuid reservation;
    std::uint64_t requiredUnified = 0;
    std::uint64_t requiredMetal = 0;
    {
        std::lock_guard lock(m_mutex);
        // The table was unlocked during the sampling, so the state seen by beginLoad is checked
        // again.
        WorkerRecord* record = findLocked(id);
        if (!record)
            throw LocalResourceCoordinatorError::unknownWorker(id);
        const auto ownership = record->descriptor.ownership;
        if (ownership == LocalWorkerOwnership::externalProcess || ownership == LocalWorkerOwnership::system)
            throw LocalResourceCoordinatorError::externalWorkerCannotBeLoaded(id);
        if (record->isResident)
            throw LocalResourceCoordinatorError::workerAlreadyResident(id);
        if (record->isLoading)
            throw LocalResourceCoordinatorError::workerAlreadyLoading(id);

        reservation = QUuid::createUuid();
        requiredUnified = record->descriptor.footprint.loadReservationBytes();
        requiredMetal = record->descriptor.footprint.metalBytes;
        record->isLoading = true;
        record->loadToken = reservation;
        record->reservedLoadBytes = requiredUnified;
        record->reservedMetalBytes = requiredMetal;
        record->lastUsed = stampLocked();
        publishSnapshotLocked();

        // The new worker's bytes are already in the totals, so no extras are passed. It is not
        // resident yet and cannot count itself as reclaimable.
        if (!fitsAfterEvictionLocked({})) {
            // Hopeless even with every idle worker gone: fail before evicting anyone.
            cancelLoadLocked(id, reservation);
            throw insufficientBudgetLocked(requiredUnified, requiredMetal);
        }
    }

    bool ranOut = false;
    try {
        ranOut = runEvictionLoop(LoopCondition::overBudget, {}, &token).ranOutOfCandidates;
        // The loop does not look at the token when everything already fits, so a stop is caught
        // here, inside the try, where the reservation is still taken back.
        if (!ranOut)
            throwIfCancelled(token);
    } catch (...) {
        cancelLoad(id, reservation);
        throw;
    }
    if (ranOut) {
        std::lock_guard lock(m_mutex);
        // Comes before the error is built, so that the reported free bytes do not have this load's
        // own reservation subtracted.
        cancelLoadLocked(id, reservation);
        throw insufficientBudgetLocked(requiredUnified, requiredMetal);
    }
    return std::make_shared<LoadLease>(id, reservation, shared_from_this());
}

// Makes room for bytes a finished load needs beyond its reservation. It takes the gate itself, so
// the caller must hold neither the gate nor m_mutex. On failure the reservation stays in place,
// and ending the load is left to the holder of the lease.
void LocalResourceCoordinator::evictForExtras(Extras extras, const std::stop_token& token)
{
    BudgetGate::Hold gate(m_budgetGate, token);
    {
        std::lock_guard lock(m_mutex);
        if (!fitsAfterEvictionLocked(extras))
            throw insufficientBudgetLocked(extras.unified, extras.metal);
    }
    if (runEvictionLoop(LoopCondition::overBudget, extras, &token).ranOutOfCandidates) {
        std::lock_guard lock(m_mutex);
        throw insufficientBudgetLocked(extras.unified, extras.metal);
    }
}

// Turns a reservation into a resident worker. A measured footprint larger than the reservation
// must first find room for the difference, which may evict others or throw; the lease is then
// still uncommitted.
void LocalResourceCoordinator::commitLoad(LoadLease& lease, std::optional<LocalResourceFootprint> measured,
                                          std::stop_token token)
{
    const LocalWorkerID id = lease.workerID();
    // Comparing tokens as well as the loading flag rejects an old lease whose worker was marked
    // unloaded and is now being loaded again under a new reservation.
    const auto checkReservation = [&](const WorkerRecord* record) {
        if (!record || !record->isLoading || record->loadToken != lease.token())
            throw LocalResourceCoordinatorError::invalidLoadLease(id);
    };

    if (measured) {
        Extras extras;
        {
            std::lock_guard lock(m_mutex);
            const WorkerRecord* record = findLocked(id);
            checkReservation(record);
            // Only the excess counts: 7 GiB measured against 6 GiB reserved asks for 1 GiB, while
            // 5 GiB asks for nothing and skips the gate.
            extras.unified = subtractingToZero(measured->unifiedBytes(), record->reservedLoadBytes);
            extras.metal = subtractingToZero(measured->metalBytes, record->reservedMetalBytes);
        }
        if (extras.unified > 0 || extras.metal > 0)
            evictForExtras(extras, token);
    }

    {
        std::lock_guard lock(m_mutex);
        WorkerRecord* record = findLocked(id);
        // Checked a second time because the eviction ran without the lock and the reservation may
        // have ended meanwhile.
        checkReservation(record);
        // Comes after the reservation check, so a commit that fails there does not use up the
        // lease.
        if (!lease.markCommitted())
            throw LocalResourceCoordinatorError::invalidLoadLease(id);
        if (measured)
            record->descriptor.footprint = *measured;
        // Dropping the reservation and becoming resident happen under one lock, so the bytes are
        // never counted twice or missed.
        record->clearLoadState();
        record->isResident = true;
        record->lastUsed = stampLocked();
    }
    resample();
    std::lock_guard lock(m_mutex);
    publishSnapshotLocked();
}

void LocalResourceCoordinator::cancelLoad(const LocalWorkerID& id, const QUuid& reservation)
{
    std::lock_guard lock(m_mutex);
    cancelLoadLocked(id, reservation);
}

// Does nothing unless the token still matches, so cancelling twice or late cannot disturb a newer
// load of the same worker. The caller holds m_mutex.
void LocalResourceCoordinator::cancelLoadLocked(const LocalWorkerID& id, const QUuid& reservation)
{
    WorkerRecord* record = findLocked(id);
    if (!record || record->loadToken != reservation)
        return; // committed, marked unloaded or replaced meanwhile
    record->clearLoadState();
    publishSnapshotLocked();
}

// MARK: - Uses

std::shared_ptr<UseLease> LocalResourceCoordinator::acquireUse(const LocalWorkerID& id, Workload workload,
                                                               std::stop_token token)
{
    throwIfCancelled(token);
    const QUuid useToken = QUuid::createUuid();
    {
        std::lock_guard lock(m_mutex);
        WorkerRecord* record = findLocked(id);
        if (!record)
            throw LocalResourceCoordinatorError::unknownWorker(id);
        if (!record->isResident || record->isUnloading)
            throw LocalResourceCoordinatorError::workerNotResident(id);
        // Entered before the wait for the permit, which may be long. It keeps the worker from
        // being evicted or marked unloaded while this caller is queued.
        record->waitingUseTokens.insert(useToken);
        record->lastUsed = stampLocked();
        publishSnapshotLocked();
    }

    std::shared_ptr<LocalComputeCoordinator::Permit> permit;
    try {
        // Waits with m_mutex released; otherwise the current permit holder could not end its use,
        // and no other worker could be registered or loaded.
        permit = m_computeCoordinator->acquire(workload, token);
    } catch (...) {
        endUse(id, useToken);
        throw;
    }
    // The permit may be granted just as a stop is requested. Both the permit and the use token are
    // then given back.
    if (token.stop_requested()) {
        permit->release();
        endUse(id, useToken);
        throw CancellationError();
    }

    bool stillWaiting = false;
    {
        std::lock_guard lock(m_mutex);
        WorkerRecord* record = findLocked(id);
        // Moving the token from waiting to working under one lock leaves no moment in which the
        // worker looks idle. If the token is no longer there, the use has lost its claim and only
        // the permit remains to be returned.
        stillWaiting = record && record->waitingUseTokens.erase(useToken) > 0;
        if (stillWaiting) {
            record->workingUseTokens.insert(useToken);
            publishSnapshotLocked();
        }
    }
    if (!stillWaiting) {
        permit->release();
        throw LocalResourceCoordinatorError::workerNotResident(id);
    }
    return std::make_shared<UseLease>(id, workload, useToken, std::move(permit), shared_from_this());
}

// Ends a use whether it was still waiting or already working. An unknown worker or a token already
// removed is ignored, so a repeated call neither throws nor makes the worker look recently used.
void LocalResourceCoordinator::endUse(const LocalWorkerID& id, const QUuid& useToken)
{
    std::lock_guard lock(m_mutex);
    WorkerRecord* record = findLocked(id);
    if (!record)
        return;
    const bool removed = (record->waitingUseTokens.erase(useToken) + record->workingUseTokens.erase(useToken)) > 0;
    if (!removed)
        return;
    record->lastUsed = stampLocked();
    publishSnapshotLocked();
}

// MARK: - Snapshots

LocalResourceSnapshot LocalResourceCoordinator::snapshotLocked() const
{
    const Totals totals = totalsLocked();
    LocalResourceSnapshot snapshot;
    snapshot.environment = m_environment;
    // Built from the same totals as the byte counts below, so the figures in one snapshot agree
    // with each other.
    snapshot.budget = budgetLocked(totals);
    snapshot.residentUnifiedBytes = totals.residentUnifiedBytes;
    snapshot.reservedLoadBytes = totals.reservedLoadBytes;
    snapshot.residentMetalBytes = totals.residentMetalBytes;
    snapshot.reservedMetalBytes = totals.reservedMetalBytes;
    snapshot.workers.reserve(m_workers.size());
    for (const auto& [id, record] : m_workers) {
        const auto waiting = static_cast<qint64>(record.waitingUseTokens.size());
        const auto working = static_cast<qint64>(record.workingUseTokens.size());
        LocalWorkerSnapshot worker;
        worker.id = record.descriptor.id;
        worker.capability = record.descriptor.capability;
        worker.ownership = record.descriptor.ownership;
        worker.retention = record.descriptor.retention;
        worker.footprint = record.descriptor.footprint;
        worker.phase = LocalWorkerSnapshot::phaseFor(record.isUnloading, record.isLoading, working, waiting, record.isResident);
        worker.isResident = record.isResident;
        // Reports both kinds of pin as one, the flag from setPinned and the pinnedSession
        // retention.
        worker.isPinned = record.isPinned || record.descriptor.retention == LocalWorkerRetention::pinnedSession;
        // Uses still queued for the permit are included, so the count can exceed the number
        // actually computing.
        worker.activeUseCount = waiting + working;
        worker.lastUsed = record.lastUsed;
        snapshot.workers.push_back(std::move(worker));
    }
    return snapshot;
}

LocalResourceSnapshot LocalResourceCoordinator::currentSnapshot() const
{
    std::lock_guard lock(m_mutex);
    return snapshotLocked();
}

// Called with m_mutex held, so observers receive snapshots in the order of the changes. Closed
// channels are dropped first, and with none left the snapshot is not built at all.
void LocalResourceCoordinator::publishSnapshotLocked()
{
    std::erase_if(m_observers, [](const auto& channel) { return channel->isClosed(); });
    if (m_observers.empty())
        return;
    const LocalResourceSnapshot snapshot = snapshotLocked();
    for (const auto& channel : m_observers)
        channel->send(snapshot);
}

std::shared_ptr<LatestValueChannel<LocalResourceSnapshot>> LocalResourceCoordinator::observeSnapshots()
{
    auto channel = std::make_shared<LatestValueChannel<LocalResourceSnapshot>>();
    std::lock_guard lock(m_mutex);
    // The current state is sent and the channel added under one lock, so no change can fall
    // between the first snapshot and the following ones.
    channel->send(snapshotLocked());
    m_observers.push_back(channel);
    return channel;
}

} // namespace qm
