// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/ResourcesObjects.h"

#include "base/Clock.h"
#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LocalResourcePressureMonitor.h"
#include "resources/SystemResourceProbe.h"

namespace qm {

// Builds the resource objects in dependency order: the registry needs both coordinators, and the
// memory coordinator needs the compute one, so the members must stay declared in that order.
// `module` lends plain references, valid only as long as this object lives.
ResourcesObjects::ResourcesObjects()
    : m_compute(LocalComputeCoordinator::create()),
      m_coordinator(LocalResourceCoordinator::create(m_compute)),
      m_registry(std::make_unique<LocalEngineResourceRegistry>(m_coordinator, m_compute))
{
}

// Defined here because the registry's type is complete in this file; the header only declares it.
ResourcesObjects::~ResourcesObjects() = default;

ResourcesModule ResourcesObjects::module() const
{
    return {*m_compute, *m_coordinator, *m_registry};
}

std::shared_ptr<LocalResourcePressureMonitor> ResourcesObjects::pressureMonitor() const
{
    // Simultaneous first callers wait for one creation and get the same monitor; if creation
    // throws, the next call tries again.
    std::call_once(m_pressureOnce, [this] {
        // The process's clock and this machine's probe: the monitor watches
        // the machine the application runs on.
        LocalResourcePressureMonitor::Options options;
        options.clock = &Clock::system();
        options.probe = &SystemResourceProbe::system();
        m_pressure = LocalResourcePressureMonitor::create(m_coordinator, std::move(options));
    });
    return m_pressure;
}

const ResourcesObjects& ResourcesObjects::process()
{
    static const ResourcesObjects objects;
    return objects;
}

} // namespace qm
