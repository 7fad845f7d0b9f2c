// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/UseLease.h"

#include "resources/LocalResourceCoordinator.h"

namespace qm {

// Ties a compute permit and a worker's use to one object's lifetime. The destructor goes through
// `release`, where the first call to store the future does the hand-back.
UseLease::UseLease(LocalWorkerID workerID, LocalComputeCoordinator::Workload workload, QUuid token,
                   std::shared_ptr<LocalComputeCoordinator::Permit> computePermit,
                   std::shared_ptr<LocalResourceCoordinator> owner)
    : m_workerID(std::move(workerID))
    , m_workload(workload)
    , m_token(token)
    , m_computePermit(std::move(computePermit))
    , m_owner(std::move(owner))
{
}

UseLease::~UseLease()
{
    release();
}

std::shared_future<void> UseLease::release()
{
    std::promise<void> done;
    {
        std::lock_guard lock(m_lock);
        // A later caller may get the future before it is ready, because the first one hands back
        // outside the lock.
        if (m_releaseTask)
            return *m_releaseTask;
        m_releaseTask = done.get_future().share();
    }
    m_computePermit->release();
    m_owner->endUse(m_workerID, m_token);
    done.set_value();
    std::lock_guard lock(m_lock);
    return *m_releaseTask;
}

} // namespace qm
