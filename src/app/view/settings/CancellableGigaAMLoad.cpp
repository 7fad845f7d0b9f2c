// SPDX-License-Identifier: GPL-3.0-or-later
#include "CancellableGigaAMLoad.h"

#include "speech/gigaam/GigaAMEngine.h"

#include <QThreadPool>

namespace qm {

bool loadGigaAMCancellably(GigaAMEngine& engine, const std::function<void(const QString&)>& progress,
                           std::stop_token stop)
{
    // The stop may come from the main thread, and dropping a model may wait
    // for a run in progress, so it happens on the pool.
    std::stop_callback cancelLoad(stop, [&engine] {
        QThreadPool::globalInstance()->start([&engine] { engine.unload(); });
    });
    return engine.ensureLoaded(true, progress);
}

} // namespace qm
