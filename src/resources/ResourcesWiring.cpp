// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/ResourcesWiring.h"

#include "core/AppContext.h"
#include "resources/LocalResourcePressureMonitor.h"
#include "resources/ResourcesObjects.h"

#include <QCoreApplication>

namespace qm {

namespace {

// The process's monitor outlives the application object; it stops when the
// application object goes away, so no sample runs during exit.
void stopPressureMonitorWithTheApplication()
{
    static const bool registered = [] {
        if (QCoreApplication::instance() == nullptr)
            return false;
        qAddPostRoutine([] { ResourcesObjects::process().pressureMonitor()->stop(); });
        return true;
    }();
    (void)registered;
}

} // namespace

ResourcesModule wireResources(AppContext& context)
{
    const ResourcesObjects& objects = ResourcesObjects::process();
    context.pressureMonitor = objects.pressureMonitor();
    stopPressureMonitorWithTheApplication();
    return objects.module();
}

} // namespace qm
