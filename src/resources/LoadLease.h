// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalWorkerID.h"

#include <QUuid>

#include <future>
#include <memory>
#include <mutex>
#include <optional>

namespace qm {

class LocalResourceCoordinator;

// One admitted model load: a reservation in the memory budget, from
// `LocalResourceCoordinator::beginLoad` until `commitLoad` makes the worker
// resident or the lease is cancelled. A lease dropped before its commit rolls
// its reservation back. Any thread may cancel or drop it.
class LoadLease {
public:
    enum class State { pending, committed, cancelled };

    LoadLease(LocalWorkerID workerID, QUuid token, std::shared_ptr<LocalResourceCoordinator> owner);
    ~LoadLease();
    LoadLease(const LoadLease&) = delete;
    LoadLease& operator=(const LoadLease&) = delete;

    const LocalWorkerID& workerID() const { return m_workerID; }
    QUuid token() const { return m_token; }
    State state() const;

    // Rolls the reservation back. The first call does it before returning; later
    // calls return the same future. No value once the lease was committed.
    std::optional<std::shared_future<void>> cancel();

private:
    friend class LocalResourceCoordinator;
    // pending → committed; false in any other state.
    bool markCommitted();

    const LocalWorkerID m_workerID;
    const QUuid m_token;
    const std::shared_ptr<LocalResourceCoordinator> m_owner;
    mutable std::mutex m_lock;
    State m_state = State::pending;
    std::optional<std::shared_future<void>> m_cancelTask;
};

} // namespace qm
