// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class LocalComputeCoordinator;
class LocalEngineResourceRegistry;
class LocalResourceCoordinator;

// The resource area's long-lived objects, as the areas above it receive them:
// the compute permit, the memory coordinator and the engine registry.
struct ResourcesModule {
    LocalComputeCoordinator& compute;
    LocalResourceCoordinator& coordinator;
    LocalEngineResourceRegistry& registry;
};

} // namespace qm
