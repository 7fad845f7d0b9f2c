// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/ResourcesModule.h"

#include <memory>

namespace qm {

// Makes the resource area's long-lived objects once, each handed the others
// it works with, and owns them. The process keeps one (`process()`); a test
// makes its own to get objects no other test shares.
class ResourcesObjects {
public:
    ResourcesObjects();
    ~ResourcesObjects();
    ResourcesObjects(const ResourcesObjects&) = delete;
    ResourcesObjects& operator=(const ResourcesObjects&) = delete;

    ResourcesModule module() const;

    // The process's objects, made on first use and kept until it exits.
    static const ResourcesObjects& process();

private:
    std::shared_ptr<LocalComputeCoordinator> m_compute;
    std::shared_ptr<LocalResourceCoordinator> m_coordinator;
    std::unique_ptr<LocalEngineResourceRegistry> m_registry;
};

} // namespace qm
