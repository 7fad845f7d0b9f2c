// SPDX-License-Identifier: GPL-3.0-or-later
// One progress bar over the install's steps: each step weighs its download
// bytes, its fraction only rises, and every step boundary ends the previous
// step's observations, so an update of a finished step cannot move the next.
#include "models/adaptive/AdaptiveSetupController.h"
#include "base/RequiredCollaborator.h"

#include "base/CancellationError.h"
#include "base/Clock.h"
#include "base/MainThread.h"
#include "models/ModelDownloadCenter.h"
#include "models/adaptive/AdaptiveSetupDependencies.h"
#include "models/adaptive/SetupFailureText.h"

#include <QPointer>

#include <algorithm>
#include <chrono>

namespace qm {

namespace {

constexpr std::chrono::milliseconds runtimePollInterval{1200};

} // namespace

void AdaptiveSetupController::setStepFraction(double fraction)
{
    m_lastStepFraction = std::min(std::max(m_lastStepFraction, std::max(fraction, 0.0)), 1.0);
    const double overall = (m_lastStepFraction * m_currentStepWeight + m_completedWeight) / m_totalWeight;
    setProgress(std::clamp(overall, 0.0, 1.0), m_progressNote);
}

void AdaptiveSetupController::beginStep(double weight)
{
    stopStepObservation();
    m_currentStepWeight = weight;
    m_lastStepFraction = 0;
    setStepFraction(0);
}

void AdaptiveSetupController::finishStep()
{
    stopStepObservation();
    m_completedWeight = std::min(m_completedWeight + m_currentStepWeight, m_totalWeight);
    // The bar now shows exactly the finished weight.
    beginStep(0);
}

void AdaptiveSetupController::stopStepObservation()
{
    for (const QMetaObject::Connection& connection : m_stepObservations)
        disconnect(connection);
    m_stepObservations.clear();
    if (m_stepPoll)
        m_stepPoll->request_stop();
    m_stepPoll.reset();
    ++m_observationEpoch;
}

void AdaptiveSetupController::observeDownloads(std::function<bool(const QString& itemID)> accepts)
{
    ModelDownloadCenter* center = &requiredCollaborator(m_options.downloadCenter, "AdaptiveSetupController", "downloadCenter");
    m_stepObservations.push_back(
        connect(center, &ModelDownloadCenter::itemsChanged, this, [this, center, accepts = std::move(accepts)] {
            const QList<ModelDownloadCenter::Item>& items = center->items();
            const auto item = std::find_if(items.begin(), items.end(), [&](const ModelDownloadCenter::Item& candidate) {
                return accepts(candidate.id);
            });
            if (item == items.end())
                return;
            if (item->fraction)
                setStepFraction(*item->fraction);
            applyStepNote(item->note);
        }));
}

void AdaptiveSetupController::applyStepNote(const QString& note)
{
    const QString trimmed = note.trimmed();
    if (!trimmed.isEmpty() && !looksLikeInstallerOutput(trimmed))
        setProgressNote(trimmed);
}

std::function<void(const QString&)> AdaptiveSetupController::stepNoteSink()
{
    QPointer<AdaptiveSetupController> self(this);
    const quint64 epoch = m_observationEpoch;
    return [self, epoch](const QString& note) {
        postToMainThread([self, epoch, note] {
            if (self && self->m_observationEpoch == epoch)
                self->applyStepNote(note);
        });
    };
}

// The speech runtime's installer reports no progress, so a worker estimates it
// from the disk every 1.2 s and the main thread only applies the number.
void AdaptiveSetupController::startRuntimeInstallPoll()
{
    if (!m_options.runtimeInstallEstimate)
        return;
    auto stop = std::make_shared<std::stop_source>();
    m_stepPoll = stop;
    QPointer<AdaptiveSetupController> self(this);
    const quint64 epoch = m_observationEpoch;
    // The clock outlives the controller, whose destructor waits for this worker.
    startWorker(stop, [self, epoch, stop, dependencies = m_dependencies,
                       startEstimate = m_options.runtimeInstallEstimate, clock = m_options.clock] {
        const std::stop_token token = stop->get_token();
        try {
            const std::function<double()> estimate = startEstimate(dependencies->speechRuntimeFolder());
            while (!token.stop_requested()) {
                const double fraction = estimate();
                postToMainThread([self, epoch, fraction] {
                    if (self && self->m_observationEpoch == epoch)
                        self->setStepFraction(fraction);
                });
                cancellableSleep(runtimePollInterval, token, *clock);
            }
        } catch (...) {
            // Cancelled, or the estimate cannot be read: the bar holds still.
        }
    });
}

} // namespace qm
