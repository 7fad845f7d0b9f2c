// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalResourceFootprint.h"
#include "resources/LocalWorkerID.h"

#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace qm {

class LoadLease;
class LocalResourceCoordinator;

// One admitted model load: holds the load lease (room in the budget) and the
// compute permit (workload modelPreparation) until the engine commits or
// aborts. The first of commit, abort and destruction acts; the rest do nothing.
// A transaction dropped unfinished hands the permit back and rolls the
// reservation back.
class LocalWorkerLoadTransaction {
public:
    LocalWorkerLoadTransaction(LocalWorkerID workerID, std::shared_ptr<LocalResourceCoordinator> coordinator,
                               std::shared_ptr<LoadLease> loadLease,
                               std::shared_ptr<LocalComputeCoordinator::Permit> computePermit);
    ~LocalWorkerLoadTransaction();
    LocalWorkerLoadTransaction(const LocalWorkerLoadTransaction&) = delete;
    LocalWorkerLoadTransaction& operator=(const LocalWorkerLoadTransaction&) = delete;

    const LocalWorkerID& workerID() const { return m_workerID; }

    // Hands the permit back, then makes the worker resident. Throws what
    // LocalResourceCoordinator::commitLoad throws, after rolling the
    // reservation back.
    void commit(std::optional<LocalResourceFootprint> measured = std::nullopt, std::stop_token token = {});
    // Hands the permit back and rolls the reservation back. Never fails.
    void abort();

private:
    // pending → finished; false when already finished.
    bool finish();

    const LocalWorkerID m_workerID;
    const std::shared_ptr<LocalResourceCoordinator> m_coordinator;
    const std::shared_ptr<LoadLease> m_loadLease;
    const std::shared_ptr<LocalComputeCoordinator::Permit> m_computePermit;
    std::mutex m_lock;
    bool m_finished = false;
};

} // namespace qm
