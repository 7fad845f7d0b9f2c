// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalCapability.h"
#include "resources/LocalResourceFootprint.h"
#include "resources/LocalWorkerID.h"
#include "resources/LocalWorkerOwnership.h"
#include "resources/LocalWorkerRetention.h"

#include <functional>

namespace qm {

// What an engine tells the coordinator about one worker (one loadable model).
struct LocalWorkerDescriptor {
    // Releases the worker's memory and returns true when it did. Runs on the
    // thread of the operation that evicts the worker, may block, and is given no
    // time limit. It must not call back into the coordinator's load or eviction
    // operations (they wait for the eviction that is running it); an exception
    // counts as false.
    using UnloadAction = std::function<bool()>;

    LocalWorkerID id;
    LocalCapability capability = LocalCapability::speech;
    LocalWorkerOwnership ownership = LocalWorkerOwnership::inProcess;
    LocalResourceFootprint footprint;
    LocalWorkerRetention retention = LocalWorkerRetention::evictable;
    UnloadAction unload; // empty: the worker cannot be evicted
};

} // namespace qm
