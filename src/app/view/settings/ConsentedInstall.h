// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class AdaptiveSetupController;

// What the pane's install buttons do (the setup banner's main button and a
// role card's package button): the user's click is the consent, so unless an
// install already runs it is recorded (phase ready, a failure replaced), and
// the recommended package's install run starts. The controller starts no
// second run while one exists.
void startConsentedInstall(AdaptiveSetupController& adaptive);

} // namespace qm
