// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace qm {

// Runs `work` on the main thread and returns when it has run (at once when
// called there). When no application object runs the work (shutdown), the
// wait ends without it instead of never. Never call it from a worker the main
// thread is itself waiting for.
void runOnMainThreadAndWait(std::function<void()> work);

} // namespace qm
