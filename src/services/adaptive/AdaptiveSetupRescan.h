// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace qm {

class AdaptiveSetupController;

// Starts the controller's verified scan; `done` runs on the main thread once
// it has ended, or at once when the controller is null or refuses the scan
// (one already runs, or an install). Main thread.
void rescanThen(AdaptiveSetupController* controller, std::function<void()> done);

} // namespace qm
