// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/QwenSpeechSidecarManager.h"
#include "speech/SpeechObjects.h"
#include "base/RequiredCollaborator.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/settings/AppSettings.h"
#include "models/RegionalModelCatalog.h"
#include "platform/UserDefaults.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LocalWorkerLoadTransaction.h"
#include "resources/UseLease.h"
#include "speech/server/QwenSpeechSidecarLaunch.h"
#include "speech/server/QwenSpeechSidecarProcess.h"
#include "speech/server/SpeechServerAddress.h"

#include <QPointer>

#include <limits>

namespace qm {

namespace {

// Brings the speech server in line with a configuration and publishes the outcome as one state. An
// apply checks the settings, settles the process it already owns, then asks the endpoint which
// models are loaded: an answer leads to useAnsweringServer, silence to recoverOrStart and perhaps
// startServer. Those paths meet in packLoop, which loads and confirms the missing packs before
// ready is published. One apply's data travels in ApplyRun, while the process, its address, its
// models and its secret outlive it in the fields. Failures end in fail, which sets the state and
// logs.
const QString logPrefix = QStringLiteral("Qwen Speech sidecar: ");

// Rethrows the captured exception to learn its type, so `error` must not be null. A sidecar error
// keeps its case and payload; whatever else was thrown, a cancellation included, becomes the
// fallback.
QwenSpeechSidecarError sidecarErrorOr(std::exception_ptr error, const QwenSpeechSidecarError& fallback)
{
    try {
        std::rethrow_exception(error);
    } catch (const QwenSpeechSidecarError& sidecar) {
        return sidecar;
    } catch (...) {
        return fallback;
    }
}

} // namespace

// What one apply works with.
struct QwenSpeechSidecarManager::ApplyRun {
    Configuration configuration;
    QUrl endpoint;
    LocalWorkerDescriptor managedDescriptor;
    LocalWorkerDescriptor externalDescriptor;
    QStringList requestedIDs; // in pack order
    QSet<QString> verified;   // pack paths verified on disk during this apply
    bool hadOwnedProcess = false;
};

QwenSpeechSidecarManager::Options QwenSpeechSidecarManager::Options::live(const HttpClient& http,
                                                                       LocalEngineResourceRegistry& registry,
                                                                       const RegionalModelCatalog& catalog)
{
    Options options;
    options.dependencies = QwenSpeechSidecarDependencies::live(http);
    options.registry = &registry;
    // The catalog is captured by reference and the registry kept as a pointer, so both must
    // outlive a manager built from these options.
    options.configuration = [&catalog] {
        // No voice reference store is part of this build yet: no reference is stored.
        return Configuration::current({&UserDefaults::standard(), {}, &catalog});
    };
    return options;
}

// m_deps refers into m_options, so m_options must stay declared before it. The parameter has been
// moved from by then, which is why the other initialisers read the member.
QwenSpeechSidecarManager::QwenSpeechSidecarManager(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_deps(m_options.dependencies),
      m_listeners(m_options.socketTables ? m_options.socketTables : ProcSocketTables::system())
{
}

LocalEngineResourceRegistry& QwenSpeechSidecarManager::registry() const
{
    return requiredCollaborator(m_options.registry, "QwenSpeechSidecarManager", "registry");
}

// The flag falls before the members are destroyed. The wait for a background reconcile comes after
// this body, so one may still be running while the flag is already false.
QwenSpeechSidecarManager::~QwenSpeechSidecarManager()
{
    *m_alive = false;
}

QwenSpeechSidecarManager& QwenSpeechSidecarManager::shared()
{
    return SpeechObjects::process().speechServer();
}

QwenSpeechSidecarManager* QwenSpeechSidecarManager::sharedIfCreated()
{
    return SpeechObjects::process().speechServerIfMade();
}

QwenSpeechSidecarState QwenSpeechSidecarManager::state() const
{
    std::lock_guard lock(m_fields);
    return m_state;
}

void QwenSpeechSidecarManager::setState(const QwenSpeechSidecarState& state)
{
    {
        // The lock covers only the comparison and the assignment. The observer runs after it is
        // released, because an observer that calls state() would otherwise block on the same
        // mutex. Setting an equal state notifies nobody.
        std::lock_guard lock(m_fields);
        if (m_state == state)
            return;
        m_state = state;
    }
    if (m_options.stateObserver)
        m_options.stateObserver(state);
    // The manager may be gone by the time the main thread gets here, hence the QPointer. The
    // signal carries no state: after two quick changes, a slot that reads state() may see the
    // second one both times.
    postToMainThread([self = QPointer<QwenSpeechSidecarManager>(this)] {
        if (self)
            emit self->stateChanged();
    });
}

void QwenSpeechSidecarManager::fail(const QwenSpeechSidecarError& error)
{
    setState(QwenSpeechSidecarState::failed(error));
    m_deps.logError(logPrefix + error.message());
}

// The configuration is built before the lifecycle lock is taken, so a slow or failing build does
// not hold up other operations. A sidecar error is published as it is; catalog and other standard
// exceptions are wrapped as regionalCatalogFailed with their text.
void QwenSpeechSidecarManager::reconcile(std::stop_token token)
{
    Configuration configuration;
    try {
        configuration = m_options.configuration();
    } catch (const QwenSpeechSidecarError& error) {
        fail(error);
        return;
    } catch (const RegionalModelCatalog::CatalogError& error) {
        fail(QwenSpeechSidecarError::regionalCatalogFailed(error.localizedDescription()));
        return;
    } catch (const std::exception& error) {
        fail(QwenSpeechSidecarError::regionalCatalogFailed(QString::fromUtf8(error.what())));
        return;
    }
    apply(configuration, token);
}

void QwenSpeechSidecarManager::reconcileInBackground()
{
    // The raw `this` stays valid because the pool is the last member, and its destruction waits
    // for the running task.
    m_background.start([this](std::stop_token stop) { reconcile(stop); });
}

void QwenSpeechSidecarManager::apply(const Configuration& configuration, std::stop_token token)
{
    internal::LifecycleHold hold(m_lifecycle);
    // An apply entered while another is under way is turned away; its configuration is dropped,
    // not queued.
    if (m_startInProgress)
        return;
    // Once set, the flag must be cleared on each way out, or later applies would all return at the
    // check above. That is why the catch below takes everything.
    m_startInProgress = true;
    try {
        runApply(configuration, token);
    } catch (...) {
        // Whatever escaped (a stop included) ends the apply as a failure.
        fail(sidecarErrorOr(std::current_exception(), QwenSpeechSidecarError::startupTimedOut()));
    }
    m_startInProgress = false;
}

void QwenSpeechSidecarManager::runApply(const Configuration& configuration, std::stop_token token)
{
    if (!configuration.enabled || configuration.packs.isEmpty()) {
        applyRelease(configuration, token);
        return;
    }
    // The address and the pins are checked before the owned process is touched, so a bad setting
    // publishes a failure but leaves a running server as it was.
    ApplyRun run{configuration};
    try {
        run.endpoint = normalizedServerURL(configuration.serverURLRaw);
    } catch (const QwenSpeechSidecarError& error) {
        fail(error);
        return;
    }
    for (const Pack& pack : configuration.packs) {
        if (!Pack::isValidPin(pack, configuration.packRoot, configuration.regionalRoot)) {
            fail(QwenSpeechSidecarError::invalidPack(pack.repository));
            return;
        }
        run.requestedIDs.append(pack.packPath());
    }
    run.managedDescriptor = makeManagedDescriptor(configuration.packs);
    run.externalDescriptor = makeExternalDescriptor(configuration.packs);
    if (!settleOwnedProcess(run, token))
        return;
    // Nothing is sent to a listener of another user (`send` refuses it).
    QStringList loaded;
    try {
        loaded = fetchLoadedModelIDs(run.endpoint, std::nullopt, token);
    } catch (const QwenSpeechSidecarError& error) {
        // With another user's program on the address, a server of our own could not listen there,
        // so the apply ends. Other failures count as no usable answer and lead to recovery or a
        // start.
        if (error.errorCase() == QwenSpeechSidecarError::Case::foreignServerOwner)
            return fail(error);
        return recoverOrStart(run, token);
    } catch (...) {
        return recoverOrStart(run, token);
    }
    useAnsweringServer(run, loaded, token);
}

void QwenSpeechSidecarManager::applyRelease(const Configuration& configuration, std::stop_token token)
{
    // The engine off takes effect whatever the address says; with it on, the
    // address must be acceptable before anything is released.
    if (configuration.enabled) {
        try {
            normalizedServerURL(configuration.serverURLRaw);
        } catch (const QwenSpeechSidecarError& error) {
            fail(error);
            return;
        }
    }
    if (!releaseOwnedResources(token)) {
        fail(QwenSpeechSidecarError::stopFailed());
        return;
    }
    if (configuration.enabled) {
        setState(QwenSpeechSidecarState::notRequested());
        m_deps.logInfo(logPrefix + QStringLiteral("no speech engine selected; Quillmarsh-owned resources released."));
    } else {
        setState(QwenSpeechSidecarState::disabled());
        m_deps.logInfo(logPrefix + QStringLiteral("disabled; Quillmarsh-owned resources released."));
    }
}

bool QwenSpeechSidecarManager::settleOwnedProcess(ApplyRun& run, std::stop_token token)
{
    const QSet<QString> requested(run.requestedIDs.cbegin(), run.requestedIDs.cend());
    if (m_ownedProcess && !m_ownedProcess->isRunning()) {
        forgetOwnedProcess();
        markUnloadedIgnoringErrors(managedWorkerID);
    } else if (m_ownedProcess) {
        // The packs are compared as sets, so a new order alone keeps the server. Going from {A} to
        // {A, B} on the same address releases it, and the apply then starts afresh instead of
        // adding B to the running process.
        const bool same = m_managedServer && *m_managedServer == run.endpoint && m_managedLoadedModelIDs == requested;
        if (!same && !releaseOwnedServer(token)) {
            fail(QwenSpeechSidecarError::stopFailed());
            return false;
        }
    }
    m_managedDescriptor = run.managedDescriptor;
    // Read after the release above, so it tells whether an owned process is left now, not whether
    // there was one when the apply began.
    run.hadOwnedProcess = m_ownedProcess != nullptr;
    return true;
}

void QwenSpeechSidecarManager::useAnsweringServer(ApplyRun& run, const QStringList& loaded, std::stop_token token)
{
    // The answer itself does not show whose server it is; this flag decides. A server that is not
    // ours is registered under the external worker, and its process is not stopped if a pack fails
    // later.
    if (run.hadOwnedProcess) {
        {
            std::lock_guard lock(m_fields);
            m_managedServer = run.endpoint;
        }
        coordinator().registerWorker(run.managedDescriptor, true);
        m_deps.logInfo(logPrefix + QStringLiteral("Quillmarsh-owned process is healthy; preserving ownership."));
        packLoop(run, Ownership::quillMarsh, loaded, token);
        return;
    }
    coordinator().registerWorker(run.externalDescriptor, true);
    m_externalServer = run.endpoint;
    m_externalObservedDescriptor = run.externalDescriptor;
    m_deps.logInfo(logPrefix
                   + QStringLiteral("a healthy loopback server already exists; leaving its process untouched."));
    packLoop(run, Ownership::external, loaded, token);
}

void QwenSpeechSidecarManager::recoverOrStart(ApplyRun& run, std::stop_token token)
{
    // The adopted server at this address has stopped giving a usable answer, so its registration
    // goes before a server of our own may take its place.
    if (m_externalServer && *m_externalServer == run.endpoint)
        releaseExternalServerLocked(run.endpoint);
    if (!m_ownedProcess || !m_ownedProcess->isRunning()) {
        startServer(run, token);
        return;
    }
    // The child is alive but did not answer, perhaps because it is still starting. It gets the
    // full readiness wait before it is given up and released.
    QStringList loaded;
    try {
        loaded = waitUntilHealthy(run.endpoint, token);
    } catch (...) {
        const auto error = std::current_exception();
        releaseOwnedServer(token);
        fail(sidecarErrorOr(error, QwenSpeechSidecarError::startupTimedOut()));
        return;
    }
    coordinator().registerWorker(run.managedDescriptor, true);
    {
        std::lock_guard lock(m_fields);
        m_managedServer = run.endpoint;
    }
    m_deps.logInfo(logPrefix + QStringLiteral("Quillmarsh-owned process is healthy; preserving ownership."));
    packLoop(run, Ownership::quillMarsh, loaded, token);
}

void QwenSpeechSidecarManager::startServer(ApplyRun& run, std::stop_token token)
{
    const Configuration& configuration = run.configuration;
    if (!isManagedEndpoint(run.endpoint))
        return fail(QwenSpeechSidecarError::unsupportedManagedEndpoint());
    if (!m_deps.isExecutable(configuration.executable))
        return fail(QwenSpeechSidecarError::missingExecutable(configuration.executable));
    // All packs are verified before anything is registered or launched, so a missing one costs no
    // process start. The paths are remembered, and packLoop does not verify them again.
    for (const Pack& pack : configuration.packs) {
        if (!m_deps.verifyPack(pack))
            return fail(QwenSpeechSidecarError::missingPack(pack.repository));
        run.verified.insert(pack.packPath());
    }

    std::shared_ptr<LocalWorkerLoadTransaction> transaction;
    QStringList loaded;
    try {
        transaction = registry().registerWorker(run.managedDescriptor, false, token);
        // No transaction although no process is owned points to a leftover registration, so it is
        // marked unloaded and tried once more. A second null is accepted, which is why commit and
        // abort are guarded.
        if (!transaction && !m_ownedProcess) {
            markUnloadedIgnoringErrors(managedWorkerID);
            transaction = registry().registerWorker(run.managedDescriptor, false, token);
        }
        m_deps.preparePrivateDirectory(configuration.hfHome);
        m_deps.preparePrivateDirectory(configuration.runtimeDirectory);
        const QByteArray secret = QwenSpeechSidecarLaunch::newSecret();
        const QwenSpeechSidecarLaunch launch = QwenSpeechSidecarLaunch::make(configuration, secret);
        setState(QwenSpeechSidecarState::starting());
        auto process = m_deps.launch(launch);
        {
            // Process, address and secret change under one lock, so a reader on another thread
            // never sees the new process with the old secret. A new process has no models yet, so
            // the set is cleared.
            std::lock_guard lock(m_fields);
            m_ownedProcess = std::move(process);
            m_managedServer = run.endpoint;
            m_managedLoadedModelIDs.clear();
            m_launchSecret = secret;
        }
        m_deps.logInfo(logPrefix + QStringLiteral("started installed mlx-audio on 127.0.0.1:8765."));
        loaded = waitUntilHealthy(run.endpoint, token);
        // Committed only after the server has answered; until then a failure can still abort the
        // registration.
        if (transaction)
            transaction->commit();
    } catch (...) {
        const auto error = std::current_exception();
        if (transaction)
            transaction->abort();
        // If the child could not be stopped it may still hold memory, so its worker is registered
        // again after the abort.
        if (!stopOwnedProcess())
            coordinator().registerWorker(run.managedDescriptor, true);
        fail(sidecarErrorOr(error, QwenSpeechSidecarError::startupTimedOut()));
        return;
    }
    packLoop(run, Ownership::quillMarsh, loaded, token);
}

void QwenSpeechSidecarManager::packLoop(ApplyRun& run, Ownership ownership, QStringList loaded, std::stop_token token)
{
    const bool owned = ownership == Ownership::quillMarsh;
    const LocalWorkerID worker = owned ? managedWorkerID : externalWorkerID;
    // A failed pack takes the owned server down with it, even if earlier packs loaded. An adopted
    // server is left running and only the failure is published.
    auto failWith = [&](const QwenSpeechSidecarError& error) {
        if (owned)
            releaseOwnedServer(token);
        fail(error);
    };
    for (const Pack& pack : run.configuration.packs) {
        const QString id = pack.packPath();
        // With A and B requested and A already listed, A is skipped without a disk check, B is
        // verified and loaded, and the fresh list must then contain B.
        if (loaded.contains(id))
            continue;
        if (!run.verified.contains(id)) {
            if (!m_deps.verifyPack(pack))
                return failWith(QwenSpeechSidecarError::missingPack(pack.repository));
            run.verified.insert(id);
        }
        setState(QwenSpeechSidecarState::loading(pack.repository));
        std::shared_ptr<UseLease> lease;
        try {
            lease = coordinator().acquireUse(worker, LocalComputeCoordinator::Workload::modelPreparation, token);
        } catch (...) {
            return failWith(QwenSpeechSidecarError::modelLoadFailed(pack.repository));
        }
        std::exception_ptr loadError;
        try {
            loadModel(pack, run.endpoint, token);
        } catch (...) {
            loadError = std::current_exception();
        }
        // The lease covers the load request alone and is given back whether or not it succeeded.
        // Waiting here means failWith never releases the server while this load still holds its
        // worker.
        lease->release().wait();
        if (loadError) {
            // Only a foreign listener keeps its own error, since the cause then is the address and
            // not the pack. Other load errors are reported with the pack's repository.
            const auto foreign = sidecarErrorOr(loadError, QwenSpeechSidecarError::modelLoadFailed(pack.repository));
            return failWith(foreign.errorCase() == QwenSpeechSidecarError::Case::foreignServerOwner
                                ? foreign
                                : QwenSpeechSidecarError::modelLoadFailed(pack.repository));
        }
        // Recorded before the server's list confirms it, so a failure further on still leaves a
        // record of what was loaded.
        if (owned) {
            std::lock_guard lock(m_fields);
            m_managedLoadedModelIDs.insert(id);
        }
        try {
            loaded = fetchLoadedModelIDs(run.endpoint, std::nullopt, token);
        } catch (...) {
            return failWith(QwenSpeechSidecarError::modelLoadFailed(pack.repository));
        }
        if (!loaded.contains(id))
            return failWith(QwenSpeechSidecarError::modelVerificationFailed(pack.repository));
    }
    if (owned) {
        std::lock_guard lock(m_fields);
        m_managedServer = run.endpoint;
        // Packs skipped as already loaded were not inserted in the loop, so the full set is
        // written here. settleOwnedProcess compares against it at the next apply.
        m_managedLoadedModelIDs = QSet<QString>(run.requestedIDs.cbegin(), run.requestedIDs.cend());
    }
    setState(QwenSpeechSidecarState::ready(ownership, run.requestedIDs));
    m_deps.logInfo(logPrefix + QStringLiteral("verified %1 exact pinned local model(s).").arg(run.requestedIDs.size()));
}

// Polls until the server lists its models. The 60 second limit normally ends the wait: 10,000
// attempts with half-second pauses would take about 5,000 seconds, so the attempt limit matters
// only when the clock hardly advances.
QStringList QwenSpeechSidecarManager::waitUntilHealthy(const QUrl& server, std::stop_token token)
{
    const double start = m_deps.monotonicNow();
    for (int attempt = 0;; ++attempt) {
        // Checked on both sides of the request: here for a child that ended during the pause,
        // below for one that ended during the request. Either way the exit is reported at once
        // instead of as a timeout.
        if (ownedProcessExited())
            throw QwenSpeechSidecarError::processExitedDuringStartup();
        double remaining = start + coldStartHealthTimeout - m_deps.monotonicNow();
        if (remaining <= 0)
            throw QwenSpeechSidecarError::startupTimedOut();
        try {
            // A request may not outlast the total limit: 59.2 seconds in, it gets 0.8 seconds
            // instead of 2.
            return fetchLoadedModelIDs(server, std::min(remaining, healthRequestTimeout), token);
        } catch (const CancellationError&) {
            // Without this clause the last catch would take a cancellation for a server that is
            // not ready, and polling would go on.
            throw;
        } catch (const QwenSpeechSidecarError& error) {
            if (error.errorCase() == QwenSpeechSidecarError::Case::foreignServerOwner)
                throw;
        } catch (...) {
        }
        if (ownedProcessExited())
            throw QwenSpeechSidecarError::processExitedDuringStartup();
        if (attempt == healthAttempts - 1)
            throw QwenSpeechSidecarError::startupTimedOut();
        remaining = start + coldStartHealthTimeout - m_deps.monotonicNow();
        if (remaining <= 0)
            throw QwenSpeechSidecarError::startupTimedOut();
        // The pause is cut to the time left, so with 0.3 seconds remaining it sleeps 0.3 and not
        // 0.5.
        const auto left = std::chrono::nanoseconds(qint64(remaining * 1e9));
        m_deps.sleep(std::min(left, healthPoll), token);
    }
}

QUrl QwenSpeechSidecarManager::normalizedServerURL(const QString& raw)
{
    const SpeechServerAddress address = SpeechServerAddress::accept(raw);
    if (!address.isAccepted() || !SpeechServerAddress::hasUsablePort(address.root()))
        throw QwenSpeechSidecarError::unsafeEndpoint();
    return address.root();
}

bool QwenSpeechSidecarManager::isManagedEndpoint(const QUrl& endpoint)
{
    const QString host = endpoint.host().toLower();
    return (host == QStringLiteral("127.0.0.1") || host == QStringLiteral("localhost")) && endpoint.port() == 8765;
}

// Estimates the server's memory as the pack files' size plus a quarter plus a fixed base. Files of
// 2,000,000,000 bytes give 2,000,000,000 + 500,000,000 + 650,000,000 = 3,150,000,000.
std::uint64_t QwenSpeechSidecarManager::estimatedChildProcessBytes(const QList<Pack>& packs)
{
    constexpr std::uint64_t base = 650'000'000;
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    if (packs.isEmpty())
        return base;
    std::uint64_t total = 0;
    for (const Pack& pack : packs) {
        for (const auto& file : pack.integrityFiles) {
            // A negative count is taken as zero; cast directly, it would become an enormous
            // unsigned number.
            const std::uint64_t bytes = file.byteCount > 0 ? std::uint64_t(file.byteCount) : 0;
            // Compares with the room left before adding, so the sum stops at the largest value
            // instead of wrapping round to a small one.
            total = bytes > largest - total ? largest : total + bytes;
        }
    }
    // At or below a fifth of the range, the total plus its quarter reaches at most about a quarter
    // of it, so the final sum cannot wrap. Larger totals return the maximum.
    if (total > largest / 5)
        return largest;
    return total + total / 4 + base;
}

} // namespace qm
