// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/LocalWorkerLoadTransaction.h"

#include "resources/LoadLease.h"
#include "resources/LocalResourceCoordinator.h"

namespace qm {

// Settles one model load. `commit`, `abort` and the destructor all pass through `finish`, and the
// one call that wins there releases the permit first and then commits or cancels the lease. The
// lock guards just the flag, so a losing call returns at once, possibly while the winner is still
// inside the coordinator.
LocalWorkerLoadTransaction::LocalWorkerLoadTransaction(LocalWorkerID workerID,
                                                       std::shared_ptr<LocalResourceCoordinator> coordinator,
                                                       std::shared_ptr<LoadLease> loadLease,
                                                       std::shared_ptr<LocalComputeCoordinator::Permit> computePermit)
    : m_workerID(std::move(workerID))
    , m_coordinator(std::move(coordinator))
    , m_loadLease(std::move(loadLease))
    , m_computePermit(std::move(computePermit))
{
}

LocalWorkerLoadTransaction::~LocalWorkerLoadTransaction()
{
    abort();
}

bool LocalWorkerLoadTransaction::finish()
{
    std::lock_guard lock(m_lock);
    if (m_finished)
        return false;
    m_finished = true;
    return true;
}

void LocalWorkerLoadTransaction::commit(std::optional<LocalResourceFootprint> measured, std::stop_token token)
{
    if (!finish())
        return;
    // The permit is free again before the commit, so other work can start while
    // a commit with extra bytes evicts.
    m_computePermit->release();
    try {
        m_coordinator->commitLoad(*m_loadLease, measured, token);
    } catch (...) {
        // The transaction already counts as finished, so the destructor's `abort` will do nothing;
        // the reservation has to be rolled back here.
        m_loadLease->cancel();
        throw;
    }
}

void LocalWorkerLoadTransaction::abort()
{
    if (!finish())
        return;
    m_computePermit->release();
    m_loadLease->cancel();
}

} // namespace qm
