// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace qm::gigaam {

// Runs `work` on the main thread and returns when it has run (at once when
// called there). Work the event loop drops (no application, shut down) is
// skipped, so a worker never waits for a main thread that is gone.
void runOnMainThreadAndWait(std::function<void()> work);

} // namespace qm::gigaam
