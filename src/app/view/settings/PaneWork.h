// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/MainThread.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <utility>

namespace qm {

// Runs `work` (which may block on disk, network or a model) on the shared
// pool and hands its result to `done` on the main thread, unless `receiver`
// is gone by then. The guard is read only on the main thread, where the
// receiver lives. `work` must not throw.
template <typename Work, typename Done>
void runPaneWork(QObject* receiver, Work work, Done done)
{
    QThreadPool::globalInstance()->start(
        [target = QPointer<QObject>(receiver), work = std::move(work), done = std::move(done)]() mutable {
            postToMainThread([result = work(), target = std::move(target), done = std::move(done)]() mutable {
                if (target)
                    done(std::move(result));
            });
        });
}

} // namespace qm
