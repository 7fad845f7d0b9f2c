// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/adaptive/AdaptiveSetupReadAloudHooks.h"

#include "models/adaptive/AdaptiveSetupController.h"
#include "models/adaptive/AdaptiveSetupRescan.h"
#include "core/ProductHealthReporters.h"

namespace qm {

// Answers the read-aloud router from the setup controller's last known state and passes its
// failures on to product health. The controller is held through a QPointer, so once it is
// destroyed the queries answer false and a scan request just calls its callback.
AdaptiveSetupReadAloudHooks::AdaptiveSetupReadAloudHooks(AdaptiveSetupController& controller,
                                                         HealthLookup productHealth)
    : m_controller(&controller), m_productHealth(std::move(productHealth))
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
    // Without a verified inventory the answer is false, even if the voice's files are on disk.
    return m_controller && m_controller->hasVerifiedInventory() &&
           m_controller->installedModelIDsAtLastScan().contains(AdaptiveModelID::supertonic3);
}

void AdaptiveSetupReadAloudHooks::reportOperationFailure(const QString& code)
{
    const FeedbackErrorCode known =
        code == QLatin1StringView("engineFailed") ? FeedbackErrorCode::engineFailed : FeedbackErrorCode::unknown;
    // The health object is looked up for each report rather than kept. The qm:: prefix is needed
    // because this member hides the free function of the same name.
    if (m_productHealth)
        qm::reportOperationFailure(m_productHealth(), FeedbackContext::speech, known);
}

} // namespace qm
