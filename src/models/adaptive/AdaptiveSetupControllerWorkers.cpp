// SPDX-License-Identifier: GPL-3.0-or-later
// The controller's worker threads are detached, so nothing joins them: each
// holds a lease, and shutting down asks them to stop and waits, pumping the
// main thread's events (a worker may be waiting for the main thread), until
// every lease is back or the time is up.
#include "models/adaptive/AdaptiveSetupController.h"

#include "models/adaptive/internal/AdaptiveSetupJobs.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <thread>

namespace qm {

namespace {

constexpr qint64 workerWaitMilliseconds = 2000;

} // namespace

void AdaptiveSetupController::stopWorkersAndWait()
{
    stopStepObservation();
    if (m_installTask)
        m_installTask->stop.request_stop();
    QElapsedTimer waited;
    waited.start();
    while (m_workers.use_count() > 1 && waited.elapsed() < workerWaitMilliseconds) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

AdaptiveSetupController* AdaptiveSetupController::alive(const QPointer<AdaptiveSetupController>& pointer)
{
    return pointer && !pointer->m_isBeingDestroyed ? pointer.data() : nullptr;
}

} // namespace qm
