// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class AdaptiveSetupBridge;
class AdaptiveSetupController;

// Keeps the bridge's verified-inventory flag, phase and setup-required flag
// equal to the controller's from its first scan on. Main thread.
void feedAdaptiveSetupBridge(AdaptiveSetupBridge& bridge, AdaptiveSetupController& controller);

} // namespace qm
