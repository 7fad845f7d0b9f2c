// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/LoadLease.h"

#include "resources/LocalResourceCoordinator.h"

namespace qm {

LoadLease::LoadLease(LocalWorkerID workerID, QUuid token, std::shared_ptr<LocalResourceCoordinator> owner)
    : m_workerID(std::move(workerID)), m_token(token), m_owner(std::move(owner))
{
}

LoadLease::~LoadLease()
{
    cancel();
}

LoadLease::State LoadLease::state() const
{
    std::lock_guard lock(m_lock);
    return m_state;
}

bool LoadLease::markCommitted()
{
    std::lock_guard lock(m_lock);
    if (m_state != State::pending)
        return false;
    m_state = State::committed;
    return true;
}

std::optional<std::shared_future<void>> LoadLease::cancel()
{
    std::promise<void> done;
    {
        std::lock_guard lock(m_lock);
        if (m_state == State::committed)
            return std::nullopt;
        if (m_cancelTask)
            return m_cancelTask;
        m_state = State::cancelled;
        m_cancelTask = done.get_future().share();
    }
    // Outside the lease's lock: the coordinator takes its own lock first and the
    // lease's inside it when it commits.
    m_owner->cancelLoad(m_workerID, m_token);
    done.set_value();
    std::lock_guard lock(m_lock);
    return m_cancelTask;
}

} // namespace qm
