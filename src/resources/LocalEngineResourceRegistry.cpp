// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/ResourcesObjects.h"

#include "base/CancellationError.h"
#include "resources/LoadLease.h"
#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LocalResourceCoordinatorError.h"
#include "resources/LocalWorkerLoadTransaction.h"

#include <cstdio>
#include <cstdlib>

namespace qm {

namespace {

// Loading while this thread holds the permit can only end in a hang; stop loudly
// where the mistake is made instead.
void checkNotHoldingPermit([[maybe_unused]] const LocalComputeCoordinator& compute,
                           [[maybe_unused]] const LocalWorkerID& id)
{
#ifndef NDEBUG
    // Only a permit held by this very thread is fatal. One held by another thread is simply waited
    // for, since that thread can still give it back.
    if (compute.isHeldByCurrentThread()) {
        std::fprintf(stderr,
                     "LocalEngineResourceRegistry: the model of worker \"%s\" is being loaded on a thread that holds "
                     "the compute permit (a use lease or a permit). The load waits for that permit and would wait "
                     "on itself for ever. Release the lease before loading.\n",
                     qPrintable(id.rawValue));
        std::abort();
    }
#endif
}

// Waits for the cancellation task when the lease hands one back, so registerWorker does not report
// its failure while the reservation is still being returned.
void cancelLease(LoadLease& lease)
{
    if (auto task = lease.cancel())
        task->wait();
}

} // namespace

LocalEngineResourceRegistry::LocalEngineResourceRegistry(std::shared_ptr<LocalResourceCoordinator> coordinator,
                                                         std::shared_ptr<LocalComputeCoordinator> computeCoordinator)
    : m_coordinator(std::move(coordinator)), m_computeCoordinator(std::move(computeCoordinator))
{
}

LocalEngineResourceRegistry& LocalEngineResourceRegistry::shared()
{
    return ResourcesObjects::process().module().registry;
}

std::shared_ptr<LocalWorkerLoadTransaction> LocalEngineResourceRegistry::registerWorker(
    const LocalWorkerDescriptor& descriptor, bool update, std::stop_token token)
{
    throwIfCancelled(token);
    // An update only records the descriptor and needs neither memory nor permit. It returns before
    // the permit check, so it may be made on a thread that holds a permit.
    if (update) {
        m_coordinator->registerWorker(descriptor, true);
        return nullptr;
    }
    checkNotHoldingPermit(*m_computeCoordinator, descriptor.id);

    std::shared_ptr<LoadLease> lease;
    try {
        lease = m_coordinator->beginLoad(descriptor, token);
    } catch (const LocalResourceCoordinatorError& error) {
        // beginLoad returns null for a worker it finds resident, but the worker can still become
        // resident while the environment is sampled, and then this error arrives. Both outcomes
        // mean the same to the caller.
        if (error.errorCase() == LocalResourceCoordinatorError::Case::workerAlreadyResident)
            return nullptr;
        throw;
    }
    if (!lease)
        return nullptr; // already resident: nothing to load

    // Memory first, then the turn to compute.
    std::shared_ptr<LocalComputeCoordinator::Permit> permit;
    // From here on the lease holds a reservation that counts against the budget. If the wait for
    // the permit fails or is cancelled, it must be given back, or the worker would stay marked as
    // loading.
    try {
        permit = m_computeCoordinator->acquire(LocalComputeCoordinator::Workload::modelPreparation, token);
    } catch (...) {
        cancelLease(*lease);
        throw;
    }
    // A stop can be requested just as the permit is granted, so the token is looked at once more
    // before an engine starts a long load.
    if (token.stop_requested()) {
        cancelLease(*lease);
        throw CancellationError(); // the permit is handed back as it is dropped
    }
    return std::make_shared<LocalWorkerLoadTransaction>(descriptor.id, m_coordinator, std::move(lease),
                                                        std::move(permit));
}

} // namespace qm
