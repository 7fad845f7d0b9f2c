// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConsentedInstall.h"

#include "models/adaptive/AdaptiveSetupController.h"

namespace qm {

// Consent is recorded before install() and skipped while an install runs; install() is called
// either way.
void startConsentedInstall(AdaptiveSetupController& adaptive)
{
    if (adaptive.phase() != AdaptiveSetupController::Phase::installing)
        adaptive.grantInstallConsent(false);
    adaptive.install();
}

} // namespace qm
