// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/ResourcesWiring.h"

#include "core/AppContext.h"
#include "resources/SharedPressureMonitor.h"

namespace qm {

void wireResources(AppContext& context)
{
    context.pressureMonitor = std::make_shared<SharedPressureMonitor>();
}

} // namespace qm
