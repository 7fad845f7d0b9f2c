// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/MainThreadCallUnlessStopped.h"

#include <QFuture>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace qm::TranslationEngine {

// Waits for `future` to finish; false when `stop` was requested first (the
// future's work is its owner's to end).
template <typename T>
bool waitForFinishedUnlessStopped(const QFuture<T>& future, std::stop_token stop)
{
    // A future tells no waiter but a thread that watches it with an event
    // loop, so the wait looks again every few milliseconds, and at once on a stop.
    constexpr auto pollInterval = std::chrono::milliseconds(20);
    std::mutex mutex;
    std::condition_variable_any pause;
    std::unique_lock lock(mutex);
    while (!future.isFinished()) {
        if (pause.wait_for(lock, stop, pollInterval, [&] { return stop.stop_requested(); }))
            return false;
    }
    return true;
}

} // namespace qm::TranslationEngine
