// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalWorkerID.h"

#include <QUuid>

#include <future>
#include <memory>
#include <mutex>
#include <optional>

namespace qm {

class LocalResourceCoordinator;

// One piece of work on a loaded worker, holding the compute permit. While it is
// held the worker is never evicted. Released exactly once: by the first
// `release`, or when the object is destroyed. Any thread may release or drop it.
class UseLease {
public:
    UseLease(LocalWorkerID workerID, LocalComputeCoordinator::Workload workload, QUuid token,
             std::shared_ptr<LocalComputeCoordinator::Permit> computePermit,
             std::shared_ptr<LocalResourceCoordinator> owner);
    ~UseLease();
    UseLease(const UseLease&) = delete;
    UseLease& operator=(const UseLease&) = delete;

    const LocalWorkerID& workerID() const { return m_workerID; }
    LocalComputeCoordinator::Workload workload() const { return m_workload; }
    QUuid token() const { return m_token; }

    // Hands the permit back, then ends the use (the worker becomes the most
    // recently used). The first call does both before returning; every call
    // returns the same future. Never fails.
    std::shared_future<void> release();

private:
    const LocalWorkerID m_workerID;
    const LocalComputeCoordinator::Workload m_workload;
    const QUuid m_token;
    const std::shared_ptr<LocalComputeCoordinator::Permit> m_computePermit;
    const std::shared_ptr<LocalResourceCoordinator> m_owner;
    std::mutex m_lock;
    std::optional<std::shared_future<void>> m_releaseTask;
};

} // namespace qm
