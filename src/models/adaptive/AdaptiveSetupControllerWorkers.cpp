// SPDX-License-Identifier: GPL-3.0-or-later
// The controller's workers run on the pool it was given, or on its own. Each
// holds a lease, and shutting down asks them to stop and waits, pumping the
// main thread's events (a worker may be waiting for the main thread), until
// every lease is back or, where a wait may be bounded, the time is up.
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

void AdaptiveSetupController::startWorker(std::shared_ptr<std::stop_source> stop, std::function<void()> work)
{
    m_work->start([stop = std::move(stop), work = std::move(work), lease = workerLease()](std::stop_token pool) {
        const std::stop_callback forward(pool, [stop] { stop->request_stop(); });
        work();
    });
}

void AdaptiveSetupController::stopWorkersAndWait(bool bounded)
{
    stopStepObservation();
    if (m_installTask)
        m_installTask->stop.request_stop();
    QElapsedTimer waited;
    waited.start();
    while (m_workers.use_count() > 1 && (!bounded || waited.elapsed() < workerWaitMilliseconds)) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

AdaptiveSetupController* AdaptiveSetupController::alive(const QPointer<AdaptiveSetupController>& pointer)
{
    return pointer && !pointer->m_isBeingDestroyed ? pointer.data() : nullptr;
}

} // namespace qm
