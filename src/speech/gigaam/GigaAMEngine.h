// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"
#include "models/InstalledModelResolver.h"
#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalWorkerDescriptor.h"
#include "speech/LocalInferenceSerialLane.h"
#include "speech/gigaam/CTCTranscript.h"
#include "speech/gigaam/GigaAMModelPins.h"
#include "speech/gigaam/GigaAMModelSpec.h"
#include "speech/gigaam/GigaAMMultilingualMode.h"
#include "speech/internal/LoadFlight.h"

#include <QStringList>
#include <QUuid>

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>

namespace qm {

class HttpClient;
class LocalEngineResourceRegistry;
class LogMelFrontEnd;
class ModelDownloadCenter;
class OnnxSession;
class RegionalInstallFlights;
class RegionalModelCatalog;

// The CTC speech engine: 16 kHz mono speech to text with word times, through
// a GigaAM model run by the inference runtime. One engine per model mode
// lives for the whole process. Its state sits behind its own mutex, which is
// never held across a wait: loads, downloads, leases and model runs happen
// outside it. A load registers the mode's worker with the resource registry
// and holds a load lease; a transcription holds a use lease.
class GigaAMEngine {
public:
    using Progress = std::function<void(const QString&)>;
    using Installation = InstalledModelResolver::Installation;
    using PinnedArtifactRequest = InstalledModelResolver::PinnedArtifactRequest;
    using Workload = LocalComputeCoordinator::Workload;

    // What the engine reaches outside itself; every null or empty member
    // means the process-wide default.
    struct Dependencies {
        GigaAMModelPins pins = GigaAMModelPins::bundled();
        // Replaces the mode's pinned files (sizes and digests) when set; the
        // repository still comes from the pins. Tests pin files they make.
        std::optional<SupplyChainManifest::ArtifactSet> artifacts;
        // The model hub's origin.
        QString hubOrigin;
        const HttpClient* http = nullptr;
        std::function<std::optional<Installation>(const PinnedArtifactRequest&)> resolve;
        RegionalModelCatalog* catalog = nullptr;
        RegionalInstallFlights* installer = nullptr;
        LocalEngineResourceRegistry* registry = nullptr;
        ModelDownloadCenter* downloadCenter = nullptr;
    };

    // Where a prepared model folder came from.
    struct PreparedAssetDirectory {
        enum class Kind { regional, legacy };
        Kind kind = Kind::legacy;
        QString directory;
    };

    explicit GigaAMEngine(std::optional<GigaAMMultilingualMode> mode);
    GigaAMEngine(std::optional<GigaAMMultilingualMode> mode, Dependencies dependencies);
    ~GigaAMEngine();
    GigaAMEngine(const GigaAMEngine&) = delete;
    GigaAMEngine& operator=(const GigaAMEngine&) = delete;

    static GigaAMEngine& russian();
    static GigaAMEngine& multilingualCompact();
    static GigaAMEngine& multilingualMaximum();
    // The multilingual instance of a multilingual worker id; the Russian one otherwise.
    static GigaAMEngine& instanceForWorker(const QString& workerID);

    const GigaAMModelSpec& spec() const { return m_spec; }
    std::optional<GigaAMMultilingualMode> multilingualMode() const { return m_spec.mode; }
    // The local file names of the mode's files, in ascending text order.
    QStringList requiredFileNames() const;
    // The engine's own model folder under the application data folder;
    // created with its parents when `create` is set (throws std::system_error
    // when that fails).
    QString modelDirectory(bool create) const;
    PinnedArtifactRequest pinnedArtifactRequest() const;
    // The mode's pinned files, with their digests.
    SupplyChainManifest::ArtifactSet artifacts() const;
    // Whether the repository and every digest are known.
    bool isPinned() const;
    // Its unload action drops this engine's model.
    LocalWorkerDescriptor workerDescriptor();
    // Callers take the lane around each transcription; the engine never does.
    LocalInferenceSerialLane& lifecycleLane() { return m_lifecycleLane; }

    bool isLoaded() const;
    bool hasVerifiedLocalInstallation() const;

    // Whether the model is installed and verified, without loading or
    // downloading. Without a complete pin it is false without hashing.
    bool resolveInstallation();

    // A folder holding the mode's verified files: an installation, else (when
    // downloads are allowed) a regional pack, else the model hub. Throws
    // GigaAMError 4 (not installed, no download), 6 (disabled by the policy)
    // or 3 (a pin is missing, before any request), or the error of the
    // resolver, catalog, installer or download.
    PreparedAssetDirectory prepareAssetDirectory(bool allowsDownload, const Progress& progress,
                                                 std::stop_token token = {});

    // Loads the model once however many callers ask at once; true when the
    // engine holds a session at the end. Never fails. A caller that may not
    // download never waits for a load that may. Never call it on a thread
    // holding a use lease or the compute permit.
    bool ensureLoaded(bool allowsDownload, const Progress& progress);

    // Text and word times of 16 kHz samples, or none when the model cannot be
    // loaded, the use lease is refused, or the run fails or is cancelled.
    // Input longer than one window is recognised in the overlapping windows
    // (below), for the Russian model too, joined at the seams.
    std::optional<CTCTranscript> transcribe(std::span<const float> samples, bool allowsDownload, Workload workload,
                                            const Progress& progress, std::stop_token token = {});

    // The same for an audio file, read through the media libraries a window
    // at a time so that a long recording never lies in memory whole: the
    // result equals transcribe() over the file's samples (one run's memory
    // grows with the length of its input, so a longer recording reaches
    // every model in windows). The model is loaded when the
    // first window is read, so a file that cannot be opened fails before any
    // load. Throws AudioSampleLoaderError when the file cannot be read (also
    // after some windows: a transcript is never silently cut); otherwise as
    // transcribe(), a stop request ending the run within one window.
    std::optional<CTCTranscript> transcribeFile(const QString& audioPath, bool allowsDownload, Workload workload,
                                                const Progress& progress, std::stop_token token = {});

    // Drops the model and cancels a running load; true when the worker holds
    // no model afterwards.
    bool unload();

    // The multilingual chunking at 16 kHz: 24 s windows every 23 s.
    static constexpr qsizetype chunkWindow = 384'000;
    static constexpr qsizetype chunkStep = 368'000;
    static constexpr int overlapWordLimit = 12;
    static constexpr qsizetype minimumSamples = 320;

private:
    using Flight = LoadFlight;
    struct LoadedModel;
    class FileWindows;

    bool loadModel(bool allowsDownload, const Progress& progress, std::stop_token token);
    void failLoad(const std::exception_ptr& failure, bool removeDamagedFiles,
                  const std::optional<PreparedAssetDirectory>& prepared, const Progress& progress);
    void removeFailingLegacyFiles(const QString& directory) const;
    std::optional<Installation> resolve(const PinnedArtifactRequest& request) const;
    std::shared_ptr<Flight> startFlight(bool allowsDownload, const Progress& progress);
    void clearFlightIfCurrent(const QUuid& id);
    CTCTranscript recognize(const LoadedModel& model, std::span<const float> samples, const Progress& progress,
                            std::stop_token token);
    CTCTranscript runOnce(const LoadedModel& model, std::span<const float> samples);
    // The number of chunks a recording of `samples` samples is recognised in.
    static qsizetype chunkCount(double samples);
    QString recognizingText() const;
    std::shared_ptr<const LoadedModel> loadedModel() const;
    LocalEngineResourceRegistry& registry() const;

    const GigaAMModelSpec& m_spec;
    Dependencies m_dependencies;
    LocalInferenceSerialLane m_lifecycleLane;

    mutable std::mutex m_executor;
    std::shared_ptr<const LoadedModel> m_model;
    bool m_hasVerifiedLocalInstallation = false;
    std::shared_ptr<Flight> m_loadTask;

    // One model run at a time per engine: the front end is not reentrant.
    // Held only while the model runs, never while waiting on anything else.
    std::mutex m_runLock;
    // Kept across unloads, so its DFT configuration is made once.
    std::unique_ptr<LogMelFrontEnd> m_frontEnd;
    // The load: one flight at a time is recorded. Last: going away stops the
    // running load and waits for it.
    WorkPool m_loads;
};

} // namespace qm
