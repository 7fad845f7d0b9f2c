// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/adaptive/AdaptiveSetupReadAloudHooks.h"

#include "models/adaptive/AdaptiveSetupController.h"
#include "models/adaptive/AdaptiveSetupRescan.h"

namespace qm {

AdaptiveSetupReadAloudHooks::AdaptiveSetupReadAloudHooks(AdaptiveSetupController& controller)
    : m_controller(&controller)
{
}

bool AdaptiveSetupReadAloudHooks::hasHardwareSnapshot()
{
    return m_controller && m_controller->hardware().has_value();
}

void AdaptiveSetupReadAloudHooks::scanHardware(std::function<void()> done)
{
    rescanThen(m_controller, std::move(done));
}

bool AdaptiveSetupReadAloudHooks::localVoiceInstalledAtLastScan()
{
    return m_controller && m_controller->hasVerifiedInventory() &&
           m_controller->installedModelIDsAtLastScan().contains(AdaptiveModelID::supertonic3);
}

} // namespace qm
