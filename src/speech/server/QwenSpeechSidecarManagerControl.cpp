// SPDX-License-Identifier: GPL-3.0-or-later
// The manager's model requests, use leases, releases, stop and termination.
#include "speech/server/QwenSpeechSidecarManager.h"

#include "base/CancellationError.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/UseLease.h"
#include "speech/server/QwenSpeechSidecarProcess.h"
#include "speech/server/SpeechServerEndpoint.h"
#include "speech/server/SpeechServerReplies.h"
#include "speech/server/SpeechServerRequests.h"

#include <algorithm>

namespace qm {

namespace {

// Sends model requests to a local speech server, hands out use leases on it, and unloads, releases
// or stops it. Requests go through send, which first checks who listens at the address, and they
// carry the launch secret only when that address belongs to the owned process. The facts about one
// launch are shared fields behind m_fields, held for short reads and writes, while the lifecycle
// hold spans a whole operation. A release reserves the worker, stops the process, returns the
// lease and only then marks the worker unloaded; that order matters to the coordinator.
const QString logPrefix = QStringLiteral("Qwen Speech sidecar: ");

bool sameServer(const QUrl& a, const QUrl& b)
{
    // A missing port counts as 80, so an address without a port equals the same one with port 80
    // written out. Letter case and the path play no part, but a host name and its numeric form
    // count as different servers.
    return a.scheme().toLower() == b.scheme().toLower() && a.host().toLower() == b.host().toLower()
           && a.port(80) == b.port(80);
}

} // namespace

LocalResourceCoordinator& QwenSpeechSidecarManager::coordinator() const
{
    return registry().coordinator();
}

// Any standard exception from the coordinator ends here, so a caller that holds a lease on the
// worker must give it back first; a refusal would pass unnoticed.
void QwenSpeechSidecarManager::markUnloadedIgnoringErrors(const char* workerID)
{
    try {
        coordinator().markUnloaded(LocalWorkerID(workerID));
    } catch (const std::exception&) {
        // Not registered, or already unloaded: nothing to record.
    }
}

// False also when no process is held, so a true result means there is a dead process to forget.
bool QwenSpeechSidecarManager::ownedProcessExited() const
{
    std::lock_guard lock(m_fields);
    return m_ownedProcess && !m_ownedProcess->isRunning();
}

void QwenSpeechSidecarManager::forgetOwnedProcess()
{
    // These four fields describe one launch and go together under one lock, so no reader that
    // holds the lock can pair an old secret or model list with a later process.
    std::lock_guard lock(m_fields);
    m_ownedProcess.reset();
    m_managedServer.reset();
    m_managedLoadedModelIDs.clear();
    m_launchSecret.clear();
}

LocalWorkerDescriptor QwenSpeechSidecarManager::makeManagedDescriptor(const QList<Pack>& packs)
{
    LocalWorkerDescriptor descriptor;
    descriptor.id = LocalWorkerID(managedWorkerID);
    descriptor.capability = LocalCapability::speech;
    descriptor.ownership = LocalWorkerOwnership::managedProcess;
    descriptor.footprint.childProcessBytes = estimatedChildProcessBytes(packs);
    descriptor.retention = LocalWorkerRetention::evictable;
    // The coordinator may keep this callback longer than the manager lives. The weak handle and
    // its flag are looked at before `this` is used, and a manager that is gone reports success
    // because it has nothing left to unload.
    descriptor.unload = [this, alive = std::weak_ptr<bool>(m_alive)] {
        const auto handle = alive.lock();
        if (!handle || !*handle)
            return true;
        return unloadForEviction();
    };
    return descriptor;
}

LocalWorkerDescriptor QwenSpeechSidecarManager::makeExternalDescriptor(const QList<Pack>& packs)
{
    LocalWorkerDescriptor descriptor;
    descriptor.id = LocalWorkerID(externalWorkerID);
    descriptor.capability = LocalCapability::speech;
    descriptor.ownership = LocalWorkerOwnership::externalProcess;
    descriptor.footprint.childProcessBytes = estimatedChildProcessBytes(packs);
    // No unload callback is set either: the process was not started here, so the coordinator gets
    // no means to evict it.
    descriptor.retention = LocalWorkerRetention::neverEvict;
    return descriptor;
}

// --- requests ---------------------------------------------------------------

void QwenSpeechSidecarManager::ensureTrustedListener(const QUrl& server) const
{
    const QString host = server.host().toLower();
    const auto port = quint16(server.port(80));
    if (m_listeners.ownerForCurrentUser(host, port) == LoopbackListenerOwnership::Owner::anotherUser)
        throw QwenSpeechSidecarError::foreignServerOwner();
    // The server this application started must answer on its own socket.
    std::lock_guard lock(m_fields);
    // An empty listener list passes, because then nobody else has taken the port. The error is
    // raised only when something listens there and it is not the owned process.
    if (m_ownedProcess && m_managedServer && sameServer(*m_managedServer, server)
        && !m_listeners.listeners(host, port).empty()
        && !m_listeners.isListeningProcess(m_ownedProcess->processID(), host, port))
        throw QwenSpeechSidecarError::foreignServerOwner();
}

HttpResponse QwenSpeechSidecarManager::send(const HttpRequest& request, const QUrl& server, std::stop_token token)
{
    // Must come before the request: a throw here keeps the request, with any secret in it, from
    // being sent to another program.
    ensureTrustedListener(server);
    return m_deps.request(request, token);
}

QStringList QwenSpeechSidecarManager::fetchLoadedModelIDs(const QUrl& server, std::optional<double> timeout,
                                                          std::stop_token token)
{
    std::optional<std::chrono::milliseconds> limit;
    // Seconds become whole milliseconds, so 2.5 gives 2500 and a smaller fraction is cut off.
    // Without a timeout the limit stays empty.
    if (timeout)
        limit = std::chrono::milliseconds(qint64(*timeout * 1000));
    const SpeechServerEndpoint endpoint{server, bearerSecret(server)};
    return SpeechServerReplies::readHealth(send(SpeechServerRequests::health(endpoint, limit), server, token));
}

void QwenSpeechSidecarManager::loadModel(const Pack& pack, const QUrl& server, std::stop_token token)
{
    // An empty result means no request could be built, and nothing is sent. A success is not
    // recorded in m_managedLoadedModelIDs here; that is left to the caller.
    const auto request = SpeechServerRequests::modelLoad({server, bearerSecret(server)}, pack.localDirectory);
    if (!request)
        throw QwenSpeechSidecarError::invalidHTTPResponse();
    if (!SpeechServerReplies::isLoadSuccess(send(*request, server, token)))
        throw QwenSpeechSidecarError::modelLoadFailed(pack.repository);
}

void QwenSpeechSidecarManager::requestModelUnload(const QString& modelPath, const QUrl& server, std::stop_token token)
{
    const auto request = SpeechServerRequests::modelUnload({server, bearerSecret(server)}, modelPath);
    if (!request)
        throw QwenSpeechSidecarError::invalidHTTPResponse();
    // A refusal becomes an exception, which unloadManagedModels catches for each path, so the
    // model stays in its list of loaded ones.
    if (!SpeechServerReplies::isUnloadSuccess(send(*request, server, token)))
        throw QwenSpeechSidecarError::invalidHTTPResponse();
}

QByteArray QwenSpeechSidecarManager::bearerSecret(const QUrl& server) const
{
    std::lock_guard lock(m_fields);
    // Any other server gets an empty secret, so the one made for the owned process does not leak
    // to a program that was already running.
    if (m_ownedProcess && m_managedServer && sameServer(*m_managedServer, server))
        return m_launchSecret;
    return {};
}

// --- use leases -------------------------------------------------------------

std::shared_ptr<UseLease> QwenSpeechSidecarManager::acquireUse(const QUrl& server,
                                                               LocalComputeCoordinator::Workload workload,
                                                               std::stop_token token)
{
    // Held until the lease is returned, so an eviction cannot stop the process between the
    // ownership check and the lease.
    internal::LifecycleHold hold(m_lifecycle);
    // A dead process is forgotten before ownership is worked out; otherwise its old address would
    // still count as owned and the lease would go to the managed worker.
    if (ownedProcessExited()) {
        forgetOwnedProcess();
        markUnloadedIgnoringErrors(managedWorkerID);
    }
    // Checked before every request: the program at the address may have changed.
    ensureTrustedListener(server);
    LocalWorkerID worker(externalWorkerID);
    bool owned = false;
    {
        std::lock_guard lock(m_fields);
        // Only the answer is taken under the lock; the coordinator is called after the lock is
        // gone.
        owned = m_ownedProcess && m_managedServer && sameServer(*m_managedServer, server);
    }
    if (owned) {
        // Without a stored descriptor the footprint is estimated from an empty pack list.
        coordinator().registerWorker(m_managedDescriptor ? *m_managedDescriptor : makeManagedDescriptor({}), true);
        worker = LocalWorkerID(managedWorkerID);
    } else if (m_externalServer && sameServer(*m_externalServer, server) && m_externalObservedDescriptor) {
        // The stored descriptor is used again, so a further lease on the same server keeps the
        // footprint already recorded for it.
        coordinator().registerWorker(*m_externalObservedDescriptor, true);
    } else {
        // All external servers share one worker ID, so only the latest address is remembered and a
        // new one replaces it.
        m_externalServer = server;
        m_externalObservedDescriptor = makeExternalDescriptor({});
        coordinator().registerWorker(*m_externalObservedDescriptor, true);
    }
    // This may wait for the coordinator while the lifecycle hold is in place, which is why
    // unloadForEviction must not wait for that hold.
    return coordinator().acquireUse(worker, workload, token);
}

// --- unloading and stopping -------------------------------------------------

void QwenSpeechSidecarManager::unloadManagedModels(std::stop_token token)
{
    std::optional<QUrl> server;
    QStringList paths;
    {
        std::lock_guard lock(m_fields);
        // With no running process nothing can be asked, and the state is left as it was.
        if (!m_ownedProcess || !m_ownedProcess->isRunning() || !m_managedServer)
            return;
        server = m_managedServer;
        const bool ready = m_state.stateCase() == QwenSpeechSidecarState::Case::ready
                           && m_state.ownership() == Ownership::quillMarsh;
        // In the ready state the published list decides; in any other state, the models recorded
        // as loaded so far. The list is copied because the requests below take m_fields again
        // through bearerSecret and ensureTrustedListener.
        paths = ready ? m_state.modelIDs() : QStringList(m_managedLoadedModelIDs.cbegin(), m_managedLoadedModelIDs.cend());
    }
    paths.removeDuplicates();
    for (const QString& path : paths) {
        // Each path has its own try, so one refusal does not keep the other models loaded. Only a
        // confirmed unload is struck from the set.
        try {
            requestModelUnload(path, *server, token);
            std::lock_guard lock(m_fields);
            m_managedLoadedModelIDs.remove(path);
        } catch (...) {
            m_deps.logError(logPrefix + QStringLiteral("managed model unload failed; the owned process remains isolated."));
        }
    }
    QStringList remaining;
    {
        std::lock_guard lock(m_fields);
        remaining = QStringList(m_managedLoadedModelIDs.cbegin(), m_managedLoadedModelIDs.cend());
    }
    std::ranges::sort(remaining);
    // If A was unloaded and B refused, the state stays ready with B alone; it becomes notRequested
    // only when nothing remains. Sorting keeps the published order independent of the container.
    setState(remaining.isEmpty() ? QwenSpeechSidecarState::notRequested()
                                 : QwenSpeechSidecarState::ready(Ownership::quillMarsh, remaining));
}

bool QwenSpeechSidecarManager::stopOwnedProcess()
{
    std::shared_ptr<QwenSpeechSidecarProcess> process;
    {
        std::lock_guard lock(m_fields);
        // The shared copy keeps the process object alive during the waits, which run without the
        // lock and can last twice processExitTimeout.
        process = m_ownedProcess;
    }
    if (!process)
        return true;
    if (process->isRunning()) {
        process->terminate();
        // A server that ignores the request would live on holding gigabytes
        // and be taken for someone else's at the next launch: it is killed.
        if (!process->waitForExit(processExitTimeout)) {
            process->kill();
            process->waitForExit(processExitTimeout);
        }
    }
    // A process that survives both attempts keeps its fields, so it still counts as owned and a
    // later call can try again.
    if (process->isRunning()) {
        m_deps.logError(logPrefix + QStringLiteral("owned process did not acknowledge termination."));
        return false;
    }
    forgetOwnedProcess();
    m_deps.logInfo(logPrefix + QStringLiteral("stopped the process Quillmarsh started."));
    return true;
}

QwenSpeechSidecarManager::Reservation QwenSpeechSidecarManager::reserveManagedWorkerForRelease(std::stop_token token)
{
    try {
        // The lease keeps the worker in use while it is being taken down. Three outcomes follow: a
        // lease and go ahead, no lease but go ahead, or do not touch the process.
        return {coordinator().acquireUse(LocalWorkerID(managedWorkerID),
                                         LocalComputeCoordinator::Workload::modelPreparation, token),
                true};
    } catch (const CancellationError&) {
        // A cancelled wait says nothing about whether the worker is idle, so the release is called
        // off.
        return {nullptr, false};
    } catch (const std::exception&) {
        const auto snapshot = coordinator().currentSnapshot();
        const auto worker = std::ranges::find_if(snapshot.workers, [](const LocalWorkerSnapshot& w) {
            return w.id == LocalWorkerID(managedWorkerID);
        });
        // After any other failure the snapshot decides: a worker that is not registered or has 0
        // uses may be stopped without a lease, while one with 2 uses may not.
        return {nullptr, worker == snapshot.workers.end() || worker->activeUseCount == 0};
    }
}

bool QwenSpeechSidecarManager::releaseOwnedResources(std::stop_token token)
{
    if (!m_ownedProcess) {
        markUnloadedIgnoringErrors(managedWorkerID);
        setState(QwenSpeechSidecarState::idle());
        return true;
    }
    const Reservation reservation = reserveManagedWorkerForRelease(token);
    if (!reservation.goAhead)
        return false;
    unloadManagedModels(token);
    const bool stopped = stopOwnedProcess();
    // The lease goes back first: the coordinator refuses to mark a worker in use unloaded.
    if (reservation.lease)
        reservation.lease->release().wait();
    // The worker is not marked unloaded while its process still runs, because its memory is still
    // taken.
    if (!stopped)
        return false;
    markUnloadedIgnoringErrors(managedWorkerID);
    setState(QwenSpeechSidecarState::idle());
    return true;
}

// Unlike releaseOwnedResources, this sends no unload requests and leaves the state alone; the
// models go when the process ends.
bool QwenSpeechSidecarManager::releaseOwnedServer(std::stop_token token)
{
    if (!m_ownedProcess) {
        markUnloadedIgnoringErrors(managedWorkerID);
        return true;
    }
    const Reservation reservation = reserveManagedWorkerForRelease(token);
    if (!reservation.goAhead)
        return false;
    const bool stopped = stopOwnedProcess();
    if (reservation.lease)
        reservation.lease->release().wait();
    if (stopped)
        markUnloadedIgnoringErrors(managedWorkerID);
    return stopped;
}

void QwenSpeechSidecarManager::releaseExternalServer(const QUrl& server)
{
    internal::LifecycleHold hold(m_lifecycle);
    releaseExternalServerLocked(server);
}

// Takes no hold itself, for callers that already have the lifecycle hold.
void QwenSpeechSidecarManager::releaseExternalServerLocked(const QUrl& server)
{
    if (!m_externalServer || !sameServer(*m_externalServer, server))
        return;
    try {
        coordinator().markUnloaded(LocalWorkerID(externalWorkerID));
    } catch (const LocalResourceCoordinatorError& error) {
        // In use: the adoption stands and a later call tries again.
        if (error.errorCase() != LocalResourceCoordinatorError::Case::unknownWorker)
            return;
    }
    // Also reached for an unknown worker: the coordinator has no record of it, so only the local
    // adoption is left to clear.
    m_externalServer.reset();
    m_externalObservedDescriptor.reset();
}

bool QwenSpeechSidecarManager::unloadForEviction()
{
    // The coordinator runs this while it holds its budget gate. An apply that
    // holds the lifecycle lock may be waiting for that gate, so waiting for
    // the lock here could wait for ever: a busy manager declines instead, and
    // the worker stays resident.
    if (!m_lifecycle.tryAcquire())
        return false;
    unloadManagedModels({});
    // The result tells the coordinator whether the memory is free, so markUnloaded is not called
    // from here. After a failed stop the state keeps what unloadManagedModels set.
    const bool stopped = stopOwnedProcess();
    if (stopped)
        setState(QwenSpeechSidecarState::idle());
    m_lifecycle.release();
    return stopped;
}

// Only asks the process to end, without waiting or killing. The process object is kept, so
// ownedProcessExited can notice the exit later.
void QwenSpeechSidecarManager::terminateOwnedProcess()
{
    {
        std::lock_guard lock(m_fields);
        if (m_ownedProcess && m_ownedProcess->isRunning())
            m_ownedProcess->terminate();
    }
    setState(QwenSpeechSidecarState::idle());
}

} // namespace qm
