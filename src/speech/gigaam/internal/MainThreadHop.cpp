// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/internal/MainThreadHop.h"

#include "base/MainThread.h"

#include <future>
#include <memory>

namespace qm::gigaam {

void runOnMainThreadAndWait(std::function<void()> work)
{
    if (isMainThread()) {
        work();
        return;
    }
    // A dropped job destroys the promise unfulfilled, which ends the wait
    // with a broken promise instead of never.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    postToMainThread([done, work = std::move(work)]() mutable {
        work();
        done->set_value();
    });
    done.reset();
    try {
        finished.get();
    } catch (const std::future_error&) {
    }
}

} // namespace qm::gigaam
