// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/AdaptiveSetupControlAdapter.h"

#include "models/adaptive/AdaptiveSetupController.h"
#include "models/adaptive/AdaptiveSetupRescan.h"

namespace qm {

// Forwards a scan request to the setup controller without owning it: the QPointer turns null if
// the controller is destroyed first, and scanInstalledComponents passes it on.
AdaptiveSetupControlAdapter::AdaptiveSetupControlAdapter(AdaptiveSetupController& controller)
    : m_controller(&controller)
{
}

void AdaptiveSetupControlAdapter::scanInstalledComponents(std::function<void()> done)
{
    rescanThen(m_controller, std::move(done));
}

} // namespace qm
