// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace qm {

class AdaptiveSetupController;

// Starts the controller's verified scan, or joins the one already running, so
// a caller that needs the inventory never goes on before the scan it waits
// for has landed. `done` runs once, on the main thread, with whether a scan
// result was applied; at once with false when the controller is null or an
// install keeps scans out. Main thread.
void rescanOrJoin(AdaptiveSetupController* controller, std::function<void(bool applied)> done);

// The same for callers that only need to know the scan is over.
void rescanThen(AdaptiveSetupController* controller, std::function<void()> done);

} // namespace qm
