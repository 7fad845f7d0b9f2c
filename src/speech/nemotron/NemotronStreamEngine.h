// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"
#include "models/RegionalModelDistribution.h"
#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalWorkerDescriptor.h"
#include "speech/nemotron/NemotronModelPins.h"
#include "speech/nemotron/NemotronSessionToken.h"
#include "speech/nemotron/StreamingAsrManager.h"
#include "speech/nemotron/SessionRegistry.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace qm {

class HttpClient;
class LocalEngineResourceRegistry;
class LocalResourceCoordinator;
class LocalWorkerLoadTransaction;
class ModelDownloadCenter;
class NewestSampleQueue;
class RegionalInstallFlights;
class RegionalModelCatalog;
class StreamingAsrBackend;
class StreamingAsrModels;
class UseLease;

// The streaming speech engine: live sessions that turn 16 kHz mono audio into
// text while it is spoken, and recognition of whole recordings, over one
// shared model bundle loaded once through the streaming backend.
//
// Its state lives on the main thread and is touched only there. The
// operations that wait (loading, downloading, leases, recognition) are plain
// blocking calls for worker threads: they hop to the main thread for every
// read or write of the state and never hold the main thread while they wait.
// `feed`, `unloadSharedModels` and the state accessors are main-thread calls.
class NemotronStreamEngine final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY isDownloadingChanged)

public:
    using Status = std::function<void(const QString&)>;
    using Models = std::shared_ptr<const StreamingAsrModels>;
    using SessionToken = NemotronSessionToken;
    using UpdateHandler = std::function<void(const SessionToken&, const QString&)>;
    using Workload = LocalComputeCoordinator::Workload;

    // What the engine reaches outside itself; every null or empty member
    // means the process-wide default.
    struct Dependencies {
        std::shared_ptr<StreamingAsrBackend> backend;
        RegionalModelCatalog* catalog = nullptr;
        RegionalInstallFlights* installer = nullptr;
        LocalEngineResourceRegistry* registry = nullptr;
        ModelDownloadCenter* downloadCenter = nullptr;
        // The bundled manifest of the full verification.
        std::function<std::optional<QString>()> manifestURL;
        // The model hub's size and digest table.
        std::optional<NemotronModelPins> pins;
        const HttpClient* http = nullptr;
        // The model hub's origin.
        QString hubOrigin;
    };

    struct Transcription {
        QString text;
        std::optional<QString> language;
        // The length of the recording in 16 kHz samples.
        std::int64_t sampleCount = 0;
    };

    static constexpr const char* workerID = "speech.streaming";
    static constexpr const char* downloadID = "nemotron";
    static constexpr std::uint64_t residentBytes = 1'600'000'000;
    static constexpr std::uint64_t loadPeakBytes = 2'200'000'000;
    static constexpr std::uint64_t metalBytes = 1'400'000'000;

    explicit NemotronStreamEngine(Dependencies dependencies, QObject* parent = nullptr);
    ~NemotronStreamEngine() override;

    // The process-wide engine over the platform's backend, created on first
    // use on the main thread's behalf and kept for the life of the process.
    static NemotronStreamEngine& shared();

    // --- main thread -------------------------------------------------------
    bool isDownloading() const { return m_isDownloading; }
    bool hasSharedModels() const { return m_sharedModels != nullptr; }
    qsizetype sessionCount() const { return m_sessions.count(); }
    // The adaptive setup's scan verified the pack in `variantDirectory`.
    void markVerifiedByInventory(const QString& variantDirectory);
    bool isVerifiedByInventory() const { return m_verifiedByInventory; }
    std::optional<QString> verifiedInstallationDirectory() const { return m_verifiedInstallationDirectory; }

    // Queues a buffer for the session; ignored when empty or when the token
    // is not the active session. Never blocks.
    void feed(std::vector<float> samples, const SessionToken& token);
    // The worker's unload action: false while any session lives; otherwise
    // drops the shared models (cancelling a load that holds them) and is true.
    bool unloadSharedModels();

    // --- any thread --------------------------------------------------------
    QStringList candidateModelDirectories() const;
    bool hasInstalledFiles() const;
    // Hashes every model file: never on the main thread.
    std::optional<QString> manifestVerifiedDirectory(const std::optional<QString>& manifestURL = std::nullopt) const;
    LocalWorkerDescriptor workerDescriptor();

    // --- worker threads (blocking) -----------------------------------------
    // Whether the pack is installed and verified; the models pane's probe.
    bool hasVerifiedInstallation();
    // The variant folder of an installed pack, installing it when allowed.
    // Throws the catalog's, installer's or download's error unchanged.
    std::optional<QString> resolveModelDirectory(bool allowsDownload, const Status& onStatus,
                                                 std::stop_token token = {});
    // The shared models, loaded once however many callers ask at once; none
    // when they cannot be had (logged and reported through `onStatus`, which
    // may be called on any thread). A caller that may not download never
    // waits for a load that may.
    Models loadSharedModels(bool allowsDownload, const Status& onStatus);

    // Starts a live session; none when it cannot start, or when a later
    // begin or `token` overtook it. `onUpdate` runs on the main thread with
    // the session's whole text so far.
    std::optional<SessionToken> beginSession(const std::optional<QString>& language, UpdateHandler onUpdate,
                                             std::stop_token token = {});
    // Ends the session once its queued audio is processed and returns its
    // final text, trimmed; empty for an unknown token or a failed decode.
    QString finishSession(const SessionToken& token);

    // Recognises a whole recording in chunk-sized slices under one use
    // lease. Empty samples give empty text; none when the models cannot be
    // had or recognition fails (logged, and reported through `onStatus` on
    // the main thread). Throws CancellationError, or the lease's failure.
    std::optional<Transcription> transcribe(std::span<const float> samples, const std::optional<QString>& language,
                                            bool allowsDownload, Workload workload, const Status& onStatus,
                                            std::stop_token token = {});
    // The same for an audio file, read through the media libraries a chunk
    // at a time so that a long recording never lies in memory whole: the
    // manager gets the same slices, so the result equals transcribe() over
    // the file's samples. The models are loaded when the first chunk is read
    // (an empty file loads nothing). Throws AudioSampleLoaderError when the
    // file cannot be read (also after some chunks: a transcript is never
    // silently cut), CancellationError within one chunk of a stop request.
    std::optional<Transcription> transcribeStreaming(const QString& audioPath,
                                                     const std::optional<QString>& language, bool allowsDownload,
                                                     Workload workload, const Status& onStatus,
                                                     std::stop_token token = {});

signals:
    void isDownloadingChanged();

private:
    struct SharedLoadFlight {
        QUuid id;
        bool allowsDownload = false;
        std::shared_future<Models> task;
        std::stop_source stop;
    };
    struct LiveSession {
        std::shared_ptr<StreamingAsrManager> manager;
        std::shared_ptr<NewestSampleQueue> feedContinuation;
        std::shared_future<void> pumpTask;
        std::stop_source pumpStop;
    };
    struct FlightChoice;
    class Recognition;

    // Loading (main-thread state, waits on the caller's thread).
    FlightChoice chooseFlight(bool allowsDownload, const Status& onStatus);
    std::shared_ptr<SharedLoadFlight> startFlight(bool allowsDownload, const Status& onStatus);
    void settleFlight(const QUuid& id, const Models& result);
    Models performSharedLoad(bool allowsDownload, const Status& onStatus, std::stop_token token);
    void failSharedLoad(const std::exception_ptr& failure, const std::optional<QString>& folder,
                        const std::shared_ptr<LocalWorkerLoadTransaction>& transaction, const Status& onStatus);

    // Folder resolution and installation.
    std::optional<QString> inventoryVerifiedDirectory();
    std::optional<QString> verifiedCandidateDirectory() const;
    QString installPack(const Status& onStatus, std::stop_token token);
    QString installThroughCatalog(const QString& downloading, RegionalModelDistribution::RegionPreference preference,
                                  const Status& onStatus, std::stop_token token);
    QString fetchPinnedFiles(const Status& onStatus, std::stop_token token);
    void setDownloading(bool downloading);

    // Live sessions.
    void abandonBegin(StreamingAsrManager& manager, const std::shared_ptr<UseLease>& lease);
    StreamingAsrManager::PartialCallback partialDelivery(const SessionToken& token, UpdateHandler onUpdate);
    std::shared_future<void> startPump(std::shared_ptr<StreamingAsrManager> manager,
                                       std::shared_ptr<NewestSampleQueue> queue, std::stop_token token);
    void retire(LiveSession session);
    void unpinIfIdle();

    StreamingAsrBackend& backend() const;
    RegionalModelCatalog& catalog() const;
    LocalEngineResourceRegistry& registry() const;
    LocalResourceCoordinator& coordinator() const;
    ModelDownloadCenter& downloadCenter() const;
    const NemotronModelPins& pins() const;
    std::optional<QString> manifestURL() const;

    Dependencies m_dependencies;
    // Lets main-thread work queued by other threads see whether the engine is gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    bool m_isDownloading = false;
    Models m_sharedModels;
    std::shared_ptr<SharedLoadFlight> m_sharedLoadFlight;
    bool m_verifiedByInventory = false;
    std::optional<QString> m_verifiedInstallationDirectory;
    SessionRegistry<LiveSession> m_sessions;
    std::uint64_t m_beginGeneration = 0;

    // Held by every job of the pools below until it goes away.
    std::shared_ptr<void> m_jobs = std::make_shared<int>(0);
    // Last, so they drain first: the shared load (one, and a second while a
    // stopped one ends), the pumps (the active session's and those of
    // superseded sessions still draining) and the retirements, one at a time,
    // on a pool of their own because each waits for a pump.
    WorkPool m_loads{2};
    WorkPool m_pumps{4};
    WorkPool m_retirements{1};
};

} // namespace qm
