// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"
#include "platform/LoopbackListenerOwnership.h"
#include "resources/LocalWorkerDescriptor.h"
#include "speech/server/QwenSpeechSidecarConfiguration.h"
#include "speech/server/QwenSpeechSidecarDependencies.h"
#include "speech/server/QwenSpeechSidecarState.h"
#include "speech/server/SpeechServerAccess.h"
#include "speech/server/internal/LifecycleLock.h"

#include <QObject>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace qm {

class HttpClient;
class LocalEngineResourceRegistry;
class LocalResourceCoordinator;
class RegionalModelCatalog;
class QwenSpeechSidecarProcess;
class UseLease;

// The one owner of the optional local speech server. It keeps the server in
// line with the settings: it releases what the application owns when the
// engine is off or nothing is selected, adopts a healthy server of this user
// that already answers at the configured loopback address, or starts the
// installed server itself on 127.0.0.1:8765; it waits until the server
// answers, loads every selected pinned pack and confirms it against the
// server's own list, and publishes one state. The server's memory is
// registered with the resource coordinator as "speech.optional.managed" (the
// server it started) or "speech.optional.external" (an adopted one).
//
// Before anything of the user's (audio, file paths, model paths) is sent, the
// listening socket at the address must belong to this user, and for the
// server it started, to its own child; otherwise the request is refused with
// `foreignServerOwner` and nothing is sent. The server it starts gets a
// random secret per launch that every request of this application carries.
//
// Every operation that changes the server or its workers runs under one
// first-in-first-out lifecycle lock, on a worker thread (they block on the
// network, the process and the coordinator). The state is read from any
// thread; `stateChanged` is emitted on the main thread.
class QwenSpeechSidecarManager final : public QObject, public SpeechServerAccess {
    Q_OBJECT
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)

public:
    using Pack = QwenSpeechSidecarPack;
    using Configuration = QwenSpeechSidecarConfiguration;
    using Ownership = QwenSpeechSidecarOwnership;

    struct Options {
        QwenSpeechSidecarDependencies dependencies;
        LocalEngineResourceRegistry* registry = nullptr;
        std::shared_ptr<ProcSocketTables> socketTables; // null: the kernel's
        // Builds the configuration for a reconcile; throws as
        // QwenSpeechSidecarConfiguration::current does.
        std::function<Configuration()> configuration;
        // Told every new state at once, on the thread that set it (tests follow
        // the passing states with it).
        std::function<void(const QwenSpeechSidecarState&)> stateObserver;

        // The real effects over the given client, registry and catalog, with
        // the configuration read from the standard defaults.
        static Options live(const HttpClient& http, LocalEngineResourceRegistry& registry,
                            const RegionalModelCatalog& catalog);
    };

    static constexpr const char* managedWorkerID = "speech.optional.managed";
    static constexpr const char* externalWorkerID = "speech.optional.external";

    // The readiness wait and the request limits.
    static constexpr int healthAttempts = 10'000;
    static constexpr std::chrono::nanoseconds healthPoll{500'000'000};
    static constexpr double healthRequestTimeout = 2.0;
    static constexpr double coldStartHealthTimeout = 60.0;
    static constexpr std::chrono::seconds processExitTimeout{5};

    explicit QwenSpeechSidecarManager(Options options, QObject* parent = nullptr);
    ~QwenSpeechSidecarManager() override;

    // The manager the speech area's composition root made.
    static QwenSpeechSidecarManager& shared();
    // That manager when something has asked for it; null otherwise.
    static QwenSpeechSidecarManager* sharedIfCreated();

    QwenSpeechSidecarState state() const;
    QString message() const { return state().message(); }

    // Builds the configuration and applies it. Worker thread; never throws.
    void reconcile(std::stop_token token = {});
    // The same on a background thread; returns at once. Main thread.
    void reconcileInBackground();
    void apply(const Configuration& configuration, std::stop_token token = {});

    // The lifecycle lock, for callers that must hold it around a call here.
    void acquireLifecycle() { m_lifecycle.acquire(); }
    void releaseLifecycle() { m_lifecycle.release(); }

    // SpeechServerAccess. acquireUse throws QwenSpeechSidecarError
    // (foreignServerOwner) or the coordinator's errors; it and
    // releaseExternalServer take the lifecycle lock themselves.
    std::shared_ptr<UseLease> acquireUse(const QUrl& server, LocalComputeCoordinator::Workload workload,
                                         std::stop_token token) override;
    void releaseExternalServer(const QUrl& server) override;
    QByteArray bearerSecret(const QUrl& server) const override;

    // Sends the terminate request to the server this application started,
    // without waiting and without the lifecycle lock, and publishes `idle`:
    // the application is about to end. Any thread.
    void terminateOwnedProcess();

    // The rules of the address setting. normalizedServerURL throws
    // QwenSpeechSidecarError::unsafeEndpoint.
    static QUrl normalizedServerURL(const QString& raw);
    static bool isManagedEndpoint(const QUrl& endpoint);
    static std::uint64_t estimatedChildProcessBytes(const QList<Pack>& packs);

signals:
    void stateChanged();

private:
    LocalEngineResourceRegistry& registry() const;

    struct ApplyRun;
    struct Reservation {
        std::shared_ptr<UseLease> lease;
        bool goAhead = false;
    };

    // --- apply (caller holds the lifecycle lock) ---
    void runApply(const Configuration& configuration, std::stop_token token);
    // The engine off or nothing selected: what the application owns goes.
    void applyRelease(const Configuration& configuration, std::stop_token token);
    // Forgets a dead owned process and releases one that serves another
    // configuration; false when that release failed (the failure is published).
    bool settleOwnedProcess(ApplyRun& run, std::stop_token token);
    void useAnsweringServer(ApplyRun& run, const QStringList& loaded, std::stop_token token);
    void recoverOrStart(ApplyRun& run, std::stop_token token);
    void startServer(ApplyRun& run, std::stop_token token);
    void packLoop(ApplyRun& run, Ownership ownership, QStringList loaded, std::stop_token token);
    QStringList waitUntilHealthy(const QUrl& server, std::stop_token token);
    void fail(const QwenSpeechSidecarError& error);

    // --- requests and control (caller holds the lifecycle lock) ---
    QStringList fetchLoadedModelIDs(const QUrl& server, std::optional<double> timeout, std::stop_token token);
    void loadModel(const Pack& pack, const QUrl& server, std::stop_token token);
    void requestModelUnload(const QString& modelPath, const QUrl& server, std::stop_token token);
    HttpResponse send(const HttpRequest& request, const QUrl& server, std::stop_token token);
    void ensureTrustedListener(const QUrl& server) const;
    void unloadManagedModels(std::stop_token token);
    bool stopOwnedProcess();
    Reservation reserveManagedWorkerForRelease(std::stop_token token);
    bool releaseOwnedResources(std::stop_token token);
    bool releaseOwnedServer(std::stop_token token);
    void releaseExternalServerLocked(const QUrl& server);
    bool unloadForEviction();

    // --- fields ---
    LocalWorkerDescriptor makeManagedDescriptor(const QList<Pack>& packs);
    static LocalWorkerDescriptor makeExternalDescriptor(const QList<Pack>& packs);
    LocalResourceCoordinator& coordinator() const;
    void markUnloadedIgnoringErrors(const char* workerID);
    bool ownedProcessExited() const;
    void forgetOwnedProcess();
    void setState(const QwenSpeechSidecarState& state);

    Options m_options;
    const QwenSpeechSidecarDependencies& m_deps;
    LoopbackListenerOwnership m_listeners;
    internal::LifecycleLock m_lifecycle;
    // Guards the fields below for the short reads of other threads
    // (state, terminate, the bearer secret); every change is made under the
    // lifecycle lock as well.
    mutable std::mutex m_fields;
    QwenSpeechSidecarState m_state = QwenSpeechSidecarState::idle();
    std::shared_ptr<QwenSpeechSidecarProcess> m_ownedProcess;
    std::optional<QUrl> m_managedServer;
    QSet<QString> m_managedLoadedModelIDs;
    QByteArray m_launchSecret;
    bool m_startInProgress = false;
    std::optional<LocalWorkerDescriptor> m_managedDescriptor;
    std::optional<QUrl> m_externalServer;
    std::optional<LocalWorkerDescriptor> m_externalObservedDescriptor;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true); // the unload action's weak handle
    // The reconciles started in the background; last, so that going away
    // stops and waits for one still running before the fields above go.
    WorkPool m_background;
};

} // namespace qm
