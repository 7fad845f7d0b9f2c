// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/ResourcesModule.h"

#include <memory>
#include <mutex>

namespace qm {

class LocalResourcePressureMonitor;

// Makes the resource area's long-lived objects once, each handed the others
// it works with, and owns them. The process keeps one (`process()`); a test
// makes its own to get objects no other test shares. The pressure monitor,
// which runs a thread of its own, is made when first asked for.
class ResourcesObjects {
public:
    ResourcesObjects();
    ~ResourcesObjects();
    ResourcesObjects(const ResourcesObjects&) = delete;
    ResourcesObjects& operator=(const ResourcesObjects&) = delete;

    ResourcesModule module() const;
    // The monitor that feeds the coordinator the system's pressure signals,
    // with a 250 ms debounce; not started.
    std::shared_ptr<LocalResourcePressureMonitor> pressureMonitor() const;

    // The process's objects, made on first use and kept until it exits.
    static const ResourcesObjects& process();

private:
    std::shared_ptr<LocalComputeCoordinator> m_compute;
    std::shared_ptr<LocalResourceCoordinator> m_coordinator;
    std::unique_ptr<LocalEngineResourceRegistry> m_registry;
    mutable std::once_flag m_pressureOnce;
    mutable std::shared_ptr<LocalResourcePressureMonitor> m_pressure;
};

} // namespace qm
