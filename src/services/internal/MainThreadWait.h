// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace qm::YtDlpProvisioner {

// Runs `work` on the main thread and returns when it has run (at once when
// called there). When no application object runs the work, the wait ends
// without it instead of never.
void runOnMainThreadAndWait(std::function<void()> work);

} // namespace qm::YtDlpProvisioner
