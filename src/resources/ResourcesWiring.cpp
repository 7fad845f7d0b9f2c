// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/ResourcesWiring.h"

#include "core/AppContext.h"
#include "resources/ResourcesObjects.h"
#include "resources/SharedPressureMonitor.h"

namespace qm {

ResourcesModule wireResources(AppContext& context)
{
    context.pressureMonitor = std::make_shared<SharedPressureMonitor>();
    return ResourcesObjects::process().module();
}

} // namespace qm
