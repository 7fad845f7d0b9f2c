// SPDX-License-Identifier: GPL-3.0-or-later
#include "CancellableGigaAMLoad.h"

#include "speech/gigaam/GigaAMEngine.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace qm {

bool loadGigaAMCancellably(GigaAMEngine& engine, const std::function<void(const QString&)>& progress,
                           std::stop_token stop)
{
    // The stop may come from the main thread, and dropping a model may wait
    // for a run in progress, so the drop happens on a thread of this load's
    // own, which waits for the stop or the end of the load and is joined
    // before the load returns.
    std::mutex mutex;
    std::condition_variable_any wake;
    bool stopped = false;
    const std::stop_callback onStop(stop, [&] {
        {
            const std::lock_guard lock(mutex);
            stopped = true;
        }
        wake.notify_all();
    });
    std::jthread unloader([&](std::stop_token loadEnded) {
        std::unique_lock lock(mutex);
        if (!wake.wait(lock, loadEnded, [&] { return stopped; }))
            return;
        lock.unlock();
        engine.unload();
    });
    const bool loaded = engine.ensureLoaded(true, progress);
    unloader.request_stop();
    unloader.join();
    return loaded;
}

} // namespace qm
