// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/EventLoop.h"

#include <future>

namespace qm::test {

// Runs `work` on a worker thread and waits for it while the main thread keeps
// serving the work's hops to it, so code that blocks its caller on main-thread
// state can be driven from a test's main thread.
template <typename Work>
auto onWorker(Work work)
{
    auto done = std::async(std::launch::async, std::move(work));
    return serveMainThreadUntilReady(done);
}

} // namespace qm::test
