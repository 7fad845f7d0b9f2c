// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/SharedPressureMonitor.h"

#include "resources/LocalResourcePressureMonitor.h"

namespace qm {

// Forwards both calls to the one process-wide monitor and holds no state, so every instance
// controls the same monitoring.
void SharedPressureMonitor::start()
{
    LocalResourcePressureMonitor::shared().start();
}

void SharedPressureMonitor::stop()
{
    LocalResourcePressureMonitor::shared().stop();
}

} // namespace qm
