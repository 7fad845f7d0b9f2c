// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/nemotron/NemotronStreamEngine.h"
#include "speech/SpeechObjects.h"
#include "base/RequiredCollaborator.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/QuillmarshLog.h"
#include "models/ModelDownloadCenter.h"
#include "models/RegionalModelCatalog.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LocalWorkerLoadTransaction.h"
#include "speech/nemotron/NemotronModelPack.h"
#include "speech/nemotron/NewestSampleQueue.h"
#include "speech/nemotron/StreamingAsrBackend.h"
#include "speech/nemotron/internal/MainThreadCall.h"
#include "speech/internal/LoadOutcome.h"
#include "speech/nemotron/internal/NemotronFailureText.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace qm {

using nemotron::callOnMainThread;

// What a caller of loadSharedModels found: a bundle, a flight to wait for,
// or nothing to wait for.
struct NemotronStreamEngine::FlightChoice {
    // Set when a bundle is already loaded; there is then no flight to wait for.
    Models models;
    std::shared_ptr<SharedLoadFlight> flight;
    // True when another call started the flight. Only such a caller may try again with a download
    // after the flight ends empty.
    bool joined = false;
};

NemotronStreamEngine::NemotronStreamEngine(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
    // Only the backend is filled in here. The catalog, registry and download center are fetched
    // through requiredCollaborator at the time of use.
    if (!m_dependencies.backend)
        m_dependencies.backend = StreamingAsrBackend::platformDefault();
}

NemotronStreamEngine::~NemotronStreamEngine()
{
    // Pumps still running end at their next wait; their sessions are gone.
    while (const auto& active = m_sessions.activeToken()) {
        if (auto session = m_sessions.remove(*active)) {
            session->pumpStop.request_stop();
            session->feedContinuation->finish();
        }
    }
    if (m_sharedLoadFlight)
        m_sharedLoadFlight->stop.request_stop();
    // The jobs hop to the main thread for the engine's state, so the main
    // thread serves them until they have ended instead of blocking in the
    // pools' drain, which would never end while one of them waits for it.
    while (m_jobs.use_count() > 1) {
        // Each load job holds a copy of m_jobs, so the count falls to one, the member itself, when
        // the last job is gone. Without an application object there are no events to serve and the
        // loop only waits.
        if (QCoreApplication::instance()) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        // A short pause keeps the wait from occupying a whole core.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

NemotronStreamEngine& NemotronStreamEngine::shared()
{
    return SpeechObjects::process().nemotron();
}

StreamingAsrBackend& NemotronStreamEngine::backend() const
{
    return *m_dependencies.backend;
}

RegionalModelCatalog& NemotronStreamEngine::catalog() const
{
    return requiredCollaborator(m_dependencies.catalog, "NemotronStreamEngine", "catalog");
}

LocalEngineResourceRegistry& NemotronStreamEngine::registry() const
{
    return requiredCollaborator(m_dependencies.registry, "NemotronStreamEngine", "registry");
}

LocalResourceCoordinator& NemotronStreamEngine::coordinator() const
{
    return registry().coordinator();
}

ModelDownloadCenter& NemotronStreamEngine::downloadCenter() const
{
    return requiredCollaborator(m_dependencies.downloadCenter, "NemotronStreamEngine", "downloadCenter");
}

const NemotronModelPins& NemotronStreamEngine::pins() const
{
    return m_dependencies.pins ? *m_dependencies.pins : NemotronModelPins::bundled();
}

std::optional<QString> NemotronStreamEngine::manifestURL() const
{
    // A supplied function is asked on every call, and when it returns none this method does not
    // replace that answer with the bundled manifest.
    return m_dependencies.manifestURL ? m_dependencies.manifestURL() : NemotronModelPack::regionalManifestResourceURL();
}

void NemotronStreamEngine::markVerifiedByInventory(const QString& variantDirectory)
{
    // The flag and the folder are set together but can part later: failSharedLoad clears the
    // folder and leaves the flag.
    m_verifiedByInventory = true;
    m_verifiedInstallationDirectory = variantDirectory;
}

QStringList NemotronStreamEngine::candidateModelDirectories() const
{
    return NemotronModelPack::candidateModelDirectories(backend().cacheDirectory());
}

bool NemotronStreamEngine::hasInstalledFiles() const
{
    return NemotronModelPack::hasInstalledFiles(candidateModelDirectories());
}

std::optional<QString> NemotronStreamEngine::manifestVerifiedDirectory(const std::optional<QString>& manifestURL) const
{
    return NemotronModelPack::manifestVerifiedDirectory(candidateModelDirectories(), manifestURL);
}

// The unload action captures this engine, so it must not be called once the engine is destroyed.
LocalWorkerDescriptor NemotronStreamEngine::workerDescriptor()
{
    LocalWorkerDescriptor descriptor;
    descriptor.id = LocalWorkerID(QString::fromLatin1(workerID));
    descriptor.capability = LocalCapability::speech;
    descriptor.ownership = LocalWorkerOwnership::inProcess;
    descriptor.footprint = LocalResourceFootprint{residentBytes, loadPeakBytes, metalBytes, 0};
    descriptor.retention = LocalWorkerRetention::interactiveWarm;
    // The coordinator evicts from a worker thread; the state is the main thread's.
    descriptor.unload = [this] { return callOnMainThread([this] { return unloadSharedModels(); }); };
    return descriptor;
}

NemotronStreamEngine::Models NemotronStreamEngine::loadSharedModels(bool allowsDownload, const Status& onStatus)
{
    // The load hops to the main thread for the engine's state, so a main thread blocked on its
    // result would wait forever.
    Q_ASSERT_X(!isMainThread(), "NemotronStreamEngine::loadSharedModels", "blocks: call it on a worker thread");
    const FlightChoice choice = callOnMainThread([&] { return chooseFlight(allowsDownload, onStatus); });
    if (choice.models || !choice.flight)
        return choice.models;
    const Models result = choice.flight->task.get();
    // Every waiter does this; the first one to find its flight still recorded clears it, and the
    // rest change nothing.
    callOnMainThread([&] { settleFlight(choice.flight->id, result); });
    if (result)
        return result;
    // A load that could not download found nothing; this caller may.
    if (choice.joined && allowsDownload && !choice.flight->allowsDownload)
        return loadSharedModels(true, onStatus);
    // A caller that started the flight, or that joined one already allowed to download, gets the
    // empty result without a second attempt.
    return nullptr;
}

// Runs on the main thread, so checking for a bundle or flight and recording a new flight form one
// step, and two callers cannot both start a load.
NemotronStreamEngine::FlightChoice NemotronStreamEngine::chooseFlight(bool allowsDownload, const Status& onStatus)
{
    if (m_sharedModels)
        return {m_sharedModels, nullptr, false};
    if (m_sharedLoadFlight) {
        // The empty choice makes loadSharedModels return at once, so a caller that may not
        // download does not sit through someone else's download.
        if (!allowsDownload && m_sharedLoadFlight->allowsDownload)
            return {};
        // The joining caller's onStatus is not attached to this flight; only the starter's
        // receives its reports.
        return {nullptr, m_sharedLoadFlight, true};
    }
    m_sharedLoadFlight = startFlight(allowsDownload, onStatus);
    return {nullptr, m_sharedLoadFlight, false};
}

std::shared_ptr<NemotronStreamEngine::SharedLoadFlight> NemotronStreamEngine::startFlight(bool allowsDownload,
                                                                                        const Status& onStatus)
{
    auto flight = std::make_shared<SharedLoadFlight>();
    flight->id = QUuid::createUuid();
    flight->allowsDownload = allowsDownload;
    auto outcome = std::make_shared<LoadOutcome<Models>>();
    flight->task = outcome->result();
    // The load runs on the engine's pool, so it never inherits a lease or
    // permit its caller holds, and the unload action can stop it.
    m_loads.start([this, allowsDownload, onStatus, outcome, stop = flight->stop, lease = m_jobs](std::stop_token pool) {
        // Links the pool's stop to the flight's, so the load watches one token whether the pool is
        // draining or the flight itself is stopped.
        const std::stop_callback forward(pool, [stop]() mutable { stop.request_stop(); });
        outcome->set(performSharedLoad(allowsDownload, onStatus, stop.get_token()));
    });
    return flight;
}

void NemotronStreamEngine::settleFlight(const QUuid& id, const Models& result)
{
    // After an unload has dropped the record, or a newer flight has replaced it, a late waiter
    // ends here and cannot put its old bundle back.
    if (!m_sharedLoadFlight || m_sharedLoadFlight->id != id)
        return;
    m_sharedLoadFlight.reset();
    if (result)
        m_sharedModels = result;
}

// Works on a pool thread in a fixed order: find the folder, register the worker, load, publish the
// bundle on the main thread, commit. An exception from any of these steps goes to failSharedLoad,
// which undoes what was reached, and the result is null.
NemotronStreamEngine::Models NemotronStreamEngine::performSharedLoad(bool allowsDownload, const Status& onStatus,
                                                                     std::stop_token token)
{
    std::optional<QString> folder;
    std::shared_ptr<LocalWorkerLoadTransaction> transaction;
    try {
        folder = resolveModelDirectory(allowsDownload, onStatus, token);
        if (!folder)
            return nullptr;
        throwIfCancelled(token);
        const LocalWorkerDescriptor descriptor = workerDescriptor();
        transaction = registry().registerWorker(descriptor, false, token);
        if (!transaction && !callOnMainThread([this] { return m_sharedModels != nullptr; })) {
            // The coordinator still counts an earlier load as resident.
            try {
                // A failure here is ignored because the second registration decides how to go on.
                coordinator().markUnloaded(descriptor.id);
            } catch (...) {
            }
            // This may give no transaction either; the load then continues without one, hence the
            // null checks before the commit and the abort.
            transaction = registry().registerWorker(descriptor, false, token);
        }
        Models models = backend().loadModels(*folder);
        // loadModels takes no token, so a stop that arrives while it runs is noticed only here,
        // before the bundle is published.
        throwIfCancelled(token);
        // Published before the commit; if the commit throws, failSharedLoad takes the bundle out
        // again.
        callOnMainThread([&] { m_sharedModels = models; });
        if (transaction)
            transaction->commit(std::nullopt, token);
        return models;
    } catch (...) {
        failSharedLoad(std::current_exception(), folder, transaction, onStatus);
        return nullptr;
    }
}

void NemotronStreamEngine::failSharedLoad(const std::exception_ptr& failure, const std::optional<QString>& folder,
                                          const std::shared_ptr<LocalWorkerLoadTransaction>& transaction,
                                          const Status& onStatus)
{
    const bool held = callOnMainThread([&] {
        // A folder the setup vouched for that cannot be loaded is not offered again.
        if (folder && m_verifiedInstallationDirectory == folder)
            m_verifiedInstallationDirectory.reset();
        // Empties the member and tells whether it held a bundle in a single main-thread step, so
        // nothing can change in between.
        return std::exchange(m_sharedModels, nullptr) != nullptr;
    });
    if (transaction)
        transaction->abort();
    // A bundle was already published, as when the commit throws, so the coordinator is told that
    // the worker is no longer loaded.
    if (held) {
        try {
            coordinator().markUnloaded(LocalWorkerID(QString::fromLatin1(workerID)));
        } catch (...) {
        }
    }
    const QString description = nemotron::failureDescription(failure);
    QuillmarshLog::transcribe.error(u"Nemotron shared-model load failed: "_qs + description);
    // The callback runs on the pool thread that performed the load, not on the main thread.
    if (onStatus)
        onStatus(nemotron::streamingModelFailed(description));
}

bool NemotronStreamEngine::unloadSharedModels()
{
    // Live sessions block the unload, and false tells the coordinator that nothing was released.
    if (m_sessions.count() != 0)
        return false;
    if (!m_sharedModels)
        return true;
    // A flight can still be recorded after its bundle was published, until a waiter settles it.
    // Dropping it here keeps settleFlight from restoring the bundle released below.
    if (m_sharedLoadFlight)
        m_sharedLoadFlight->stop.request_stop();
    m_sharedLoadFlight.reset();
    // This gives up the engine's own reference; a caller still holding the shared pointer keeps
    // the bundle alive until it lets go.
    m_sharedModels.reset();
    return true;
}

} // namespace qm
