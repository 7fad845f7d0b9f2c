// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace qm {

// True on the thread that runs the Qt event loop (the thread of QCoreApplication).
bool isMainThread();

// Queues `work` to run on the main thread's event loop and returns at once; it is
// how a worker hands results back to main-thread objects. The work is dropped
// when no application object exists (for example after shutdown).
void postToMainThread(std::function<void()> work);

} // namespace qm
