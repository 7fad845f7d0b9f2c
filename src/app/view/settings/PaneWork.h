// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"

#include <QObject>

#include <utility>

namespace qm {

// Runs `work` (which may block on disk, network or a model) on `pool`, the
// settings' pool that outlives the panes, and hands its result to `done` on
// the main thread, unless `receiver` is gone by then or the pool has begun to
// drain. `work` must not throw.
template <typename Work, typename Done>
void runPaneWork(WorkPool& pool, QObject* receiver, Work work, Done done)
{
    pool.start(receiver, [work = std::move(work)](std::stop_token) mutable { return work(); }, std::move(done));
}

} // namespace qm
