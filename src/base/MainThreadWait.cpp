// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/MainThreadWait.h"

#include "base/MainThread.h"

#include <future>
#include <memory>

namespace qm {

void runOnMainThreadAndWait(std::function<void()> work)
{
    if (isMainThread())
        return work();
    std::packaged_task<void()> task(std::move(work));
    auto shared = std::make_shared<std::packaged_task<void()>>(std::move(task));
    std::future<void> finished = shared->get_future();
    postToMainThread([shared] { (*shared)(); });
    // A dropped job destroys the task unrun, which breaks the promise.
    shared.reset();
    try {
        finished.get();
    } catch (const std::future_error&) {
    }
}

} // namespace qm
