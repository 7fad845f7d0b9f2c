// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalWorkerDescriptor.h"

#include <memory>
#include <stop_token>

namespace qm {

class LocalComputeCoordinator;
class LocalResourceCoordinator;
class LocalWorkerLoadTransaction;

// The one door through which local engines load a model. `registerWorker`
// first reserves the model's memory (evicting idle workers if needed), then waits
// for the compute permit with the workload modelPreparation, and returns a
// transaction that holds both until the engine commits or aborts it.
//
// A load holds the compute permit for its whole duration. An engine must
// therefore never load a model on a thread that holds a use lease or a compute
// permit: the load would wait for the permit that thread itself holds, for
// ever. Debug builds stop the process with a message naming the worker when
// that happens; release builds would hang.
class LocalEngineResourceRegistry {
public:
    LocalEngineResourceRegistry(std::shared_ptr<LocalResourceCoordinator> coordinator,
                                std::shared_ptr<LocalComputeCoordinator> computeCoordinator);

    // Over the process-wide coordinators.
    static LocalEngineResourceRegistry& shared();

    LocalResourceCoordinator& coordinator() const { return *m_coordinator; }
    LocalComputeCoordinator& computeCoordinator() const { return *m_computeCoordinator; }

    // With `update` off: admits a load and returns its transaction, or none when
    // the worker is already resident (nothing to load). Throws the coordinator's
    // errors (insufficientBudget, workerAlreadyLoading, externalWorkerCannotBeLoaded
    // ...) or CancellationError; no reservation is left behind on any failure.
    // With `update` on: records the descriptor as resident and returns none.
    std::shared_ptr<LocalWorkerLoadTransaction> registerWorker(const LocalWorkerDescriptor& descriptor,
                                                               bool update = false, std::stop_token token = {});

private:
    const std::shared_ptr<LocalResourceCoordinator> m_coordinator;
    const std::shared_ptr<LocalComputeCoordinator> m_computeCoordinator;
};

} // namespace qm
