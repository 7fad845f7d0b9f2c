// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/resources/ResourceTestSupport.h"

#include <gtest/gtest.h>

namespace qm::test {

// The fixture of the resource coordinator's tests: a coordinator over a
// machine of 16 GiB (a unified budget of 12 GiB) and its own compute
// coordinator, and the log of the workers it unloads.
class CoordinatorTest : public ::testing::Test {
protected:
    std::shared_ptr<LocalComputeCoordinator> compute = LocalComputeCoordinator::create();
    std::shared_ptr<LocalResourceCoordinator> coordinator =
        LocalResourceCoordinator::create(compute, sixteenGiBMachine());
    UnloadLog log;

    // The worker's entry in the coordinator's current snapshot; an empty
    // entry (not resident) when it is not registered.
    LocalWorkerSnapshot snapshotOf(const QString& id) const
    {
        const auto snapshot = coordinator->currentSnapshot();
        const auto* w = findWorker(snapshot, id);
        return w ? *w : LocalWorkerSnapshot{};
    }
    bool isResident(const QString& id) const { return snapshotOf(id).isResident; }
};

} // namespace qm::test
