// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/DiarizationService.h"
#include "speech/SpeechObjects.h"
#include "base/RequiredCollaborator.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/UserFacingErrorText.h"
#include "core/settings/SettingsKeys.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LocalWorkerLoadTransaction.h"
#include "resources/UseLease.h"
#include "speech/server/SpeechTelemetry.h"
#include "speech/diarization/LinuxDiarizationBackends.h"
#include "speech/diarization/RegionalSpeakerModelPacks.h"
#include "speech/diarization/internal/DiarizationFlight.h"

#include <QCoreApplication>

namespace qm {

namespace {

bool isPipeline(const QString& method)
{
    return method == QLatin1String(SettingsKeys::diarMethodPipeline);
}

LocalWorkerDescriptor speakerWorker(const char* id, LocalResourceFootprint footprint,
                                    LocalWorkerDescriptor::UnloadAction unload)
{
    LocalWorkerDescriptor descriptor;
    descriptor.id = LocalWorkerID(id);
    descriptor.capability = LocalCapability::speakers;
    descriptor.footprint = footprint;
    descriptor.retention = LocalWorkerRetention::evictable;
    descriptor.unload = std::move(unload);
    return descriptor;
}

} // namespace

DiarizationService::DiarizationService(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_dependencies(std::move(dependencies))
{
    if (!m_dependencies.offlineBackend)
        m_dependencies.offlineBackend = std::make_shared<LinuxOfflineDiarizerBackend>();
    if (!m_dependencies.pyannoteBackend)
        m_dependencies.pyannoteBackend = std::make_shared<LinuxPyannoteBackend>();
    if (!m_dependencies.packs)
        m_dependencies.packs = std::make_shared<RegionalSpeakerModelPacks>();
}

DiarizationService& DiarizationService::shared()
{
    return SpeechObjects::process().diarization();
}

DiarizationService::~DiarizationService()
{
    *m_alive = false;
}

LocalEngineResourceRegistry& DiarizationService::registry() const
{
    return requiredCollaborator(m_dependencies.registry, "DiarizationService", "registry");
}

SpeechTelemetry& DiarizationService::telemetry() const
{
    return requiredCollaborator(m_dependencies.telemetry, "DiarizationService", "telemetry");
}

DiarizationService::Published DiarizationService::published() const
{
    std::lock_guard lock(m_lock);
    return m_state;
}

void DiarizationService::publishLocked()
{
    postToMainThread([this, alive = m_alive, state = m_state] {
        if (!*alive)
            return;
        m_shown = state;
        emit stateChanged();
    });
}

void DiarizationService::setLastErrorLocked(const CausedFailure& failure)
{
    m_state.lastError = userFacingErrorMessage(failure, QString::fromUtf8(notReadyText));
    m_state.lastErrorCause = failure.cause;
}

void DiarizationService::setLastErrorLocked(const QString& text)
{
    m_state.lastError = text;
    m_state.lastErrorCause.reset();
}

void DiarizationService::clearLastErrorLocked()
{
    m_state.lastError.reset();
    m_state.lastErrorCause.reset();
}

bool DiarizationService::beginPreparingLocked()
{
    m_state.isPreparing = true;
    return ++m_activePreparations == 1;
}

void DiarizationService::endPreparingLocked()
{
    m_state.isPreparing = --m_activePreparations > 0;
}

std::int64_t DiarizationService::switchBackend(const QString& requested)
{
    const QString method = QLatin1String(isPipeline(requested) ? SettingsKeys::diarMethodPipeline
                                                                 : SettingsKeys::diarMethodOffline);
    std::shared_ptr<OfflineFlight> running;
    {
        std::lock_guard lock(m_lock);
        if (m_activeBackendMethod == method)
            return m_backendGeneration;
        if (isPipeline(method))
            running = stopPreparationLocked();
    }
    if (running)
        running->done.wait();

    LocalInferenceSerialLane::Hold lane(m_processLane);
    std::shared_ptr<OfflineDiarizerManager> droppedManager;
    std::shared_ptr<PyannoteEngine> droppedEngine;
    {
        std::lock_guard lock(m_lock);
        if (m_activeBackendMethod == method)
            return m_backendGeneration;
        ++m_backendGeneration;
        if (isPipeline(method)) {
            droppedManager = std::exchange(m_manager, nullptr);
            m_activeConfigKey.clear();
        } else {
            droppedEngine = std::exchange(m_pyannoteEngine, nullptr);
        }
    }
    if (droppedManager)
        markUnloadedQuietly(offlineWorkerID);
    if (droppedEngine) {
        try {
            droppedEngine->unloadModels();
        } catch (...) {
        }
        markUnloadedQuietly(compactWorkerID);
    }
    std::lock_guard lock(m_lock);
    m_state.isReady = isPipeline(method) ? m_pyannoteEngine != nullptr : m_manager != nullptr;
    m_activeBackendMethod = method;
    publishLocked();
    return m_backendGeneration;
}

// Asks the preparation in flight to stop and makes whatever it would still
// publish stale; the caller waits for the returned flight once it has let go
// of the lock the flight needs to finish.
std::shared_ptr<DiarizationService::OfflineFlight> DiarizationService::stopPreparationLocked()
{
    ++m_prepareGeneration;
    std::shared_ptr<OfflineFlight> running = std::exchange(m_prepareFlight, nullptr);
    if (running)
        running->stop.request_stop();
    return running;
}

void DiarizationService::cancelPrepare()
{
    std::lock_guard lock(m_lock);
    ++m_prepareGeneration;
    if (m_prepareFlight)
        m_prepareFlight->stop.request_stop();
    m_activeConfigKey.clear();
    m_state.isReady = m_activeBackendMethod == QLatin1String(SettingsKeys::diarMethodPipeline) && m_pyannoteEngine;
    publishLocked();
}

void DiarizationService::releaseOfflineDiarizer(bool markUnloaded, bool cancelPreparation)
{
    if (cancelPreparation) {
        std::shared_ptr<OfflineFlight> running;
        {
            std::lock_guard lock(m_lock);
            running = stopPreparationLocked();
        }
        if (running)
            running->done.wait();
    }
    { LocalInferenceSerialLane::Hold lane(m_processLane); } // waits for the load or inference in progress
    std::shared_ptr<OfflineDiarizerManager> dropped;
    {
        std::lock_guard lock(m_lock);
        dropped = std::exchange(m_manager, nullptr);
        m_activeConfigKey.clear();
    }
    if (dropped && markUnloaded)
        markUnloadedQuietly(offlineWorkerID);
}

void DiarizationService::releasePyannoteEngine(bool markUnloaded)
{
    { LocalInferenceSerialLane::Hold lane(m_processLane); }
    std::shared_ptr<PyannoteEngine> dropped;
    {
        std::lock_guard lock(m_lock);
        dropped = std::exchange(m_pyannoteEngine, nullptr);
    }
    if (!dropped)
        return;
    try {
        dropped->unloadModels();
    } catch (...) {
    }
    if (markUnloaded)
        markUnloadedQuietly(compactWorkerID);
}

bool DiarizationService::offlineUnloadHook()
{
    releaseOfflineDiarizer(false, true);
    std::lock_guard lock(m_lock);
    return m_manager == nullptr;
}

bool DiarizationService::pyannoteUnloadHook()
{
    releasePyannoteEngine(false);
    std::lock_guard lock(m_lock);
    return m_pyannoteEngine == nullptr;
}

LocalWorkerDescriptor DiarizationService::offlineWorkerDescriptor()
{
    return speakerWorker(offlineWorkerID, {300'000'000, 520'000'000, 260'000'000, 0},
                         [this] { return offlineUnloadHook(); });
}

LocalWorkerDescriptor DiarizationService::compactWorkerDescriptor()
{
    return speakerWorker(compactWorkerID, {420'000'000, 680'000'000, 360'000'000, 0},
                         [this] { return pyannoteUnloadHook(); });
}

void DiarizationService::withProcessLane(const std::function<void()>& operation, std::stop_token token)
{
    LocalInferenceSerialLane::Hold lane(m_processLane);
    if (token.stop_requested())
        throw CancellationError();
    operation();
}

void DiarizationService::withSpeakerUseLease(const QString& workerID, const std::function<void()>& operation,
                                             std::stop_token token)
{
    const auto lease =
        registry().coordinator().acquireUse(LocalWorkerID(workerID), LocalComputeCoordinator::Workload::speakers, token);
    try {
        withProcessLane(operation, token);
    } catch (...) {
        lease->release().wait();
        throw;
    }
    lease->release().wait();
}

std::shared_ptr<LocalWorkerLoadTransaction>
DiarizationService::registerWorker(const LocalWorkerDescriptor& descriptor, bool instanceHeld, std::stop_token token)
{
    auto transaction = registry().registerWorker(descriptor, false, token);
    // No transaction while no instance is held: the coordinator still counts
    // the worker resident from an earlier load, so it is marked unloaded and
    // admitted afresh.
    if (!transaction && !instanceHeld) {
        markUnloadedQuietly(descriptor.id == LocalWorkerID(QString::fromLatin1(offlineWorkerID)) ? offlineWorkerID
                                                                                                  : compactWorkerID);
        transaction = registry().registerWorker(descriptor, false, token);
    }
    return transaction;
}

void DiarizationService::refreshRegistration(const LocalWorkerDescriptor& descriptor)
{
    registry().registerWorker(descriptor, true);
}

void DiarizationService::markUnloadedQuietly(const char* workerID)
{
    try {
        registry().coordinator().markUnloaded(LocalWorkerID(QString::fromLatin1(workerID)));
    } catch (...) {
    }
}

} // namespace qm
