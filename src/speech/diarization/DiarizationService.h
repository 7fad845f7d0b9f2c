// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"
#include "resources/LocalWorkerDescriptor.h"
#include "speech/LocalInferenceSerialLane.h"
#include "speech/diarization/DiarSpan.h"
#include "speech/diarization/OfflineDiarizerBackend.h"
#include "speech/diarization/PyannoteBackend.h"
#include "speech/diarization/SpeakerModelPacks.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace qm {

class LocalEngineResourceRegistry;
class LocalWorkerLoadTransaction;
class SpeechTelemetry;

// The one owner of speaker diarization ("who spoke when"): it holds the two
// back ends and their loaded models, makes one of them active, runs every
// model load and inference of either on one first-in-first-out lane, and
// publishes a small readiness state for the settings window.
//
// Its work blocks (loads, lanes, the resource coordinator, inference), so the
// operations below run on the caller's worker thread, never on the main
// thread. The service's state sits behind its own mutex, never held across a
// wait; the four published properties are copies on the main thread, updated
// by posting. A diarization never fails its caller: on any problem it returns
// no spans and publishes the reason in `lastError` (and `note`).
class DiarizationService final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPreparing READ isPreparing NOTIFY stateChanged)
    Q_PROPERTY(bool isReady READ isReady NOTIFY stateChanged)
    Q_PROPERTY(QString note READ note NOTIFY stateChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY stateChanged)

public:
    static constexpr auto offlineWorkerID = "speakers.offline";
    static constexpr auto compactWorkerID = "speakers.compact";
    static constexpr auto notInstalledText = "Speaker models are not installed. Install them in Settings.";
    static constexpr auto notReadyText = "speaker detection is not ready";
    static constexpr auto pyannoteEngineName = "Pyannote";

    // Every null member means the process-wide default.
    struct Dependencies {
        std::shared_ptr<OfflineDiarizerBackend> offlineBackend;
        std::shared_ptr<PyannoteBackend> pyannoteBackend;
        std::shared_ptr<SpeakerModelPacks> packs;
        LocalEngineResourceRegistry* registry = nullptr;
        SpeechTelemetry* telemetry = nullptr;
    };

    // What the service publishes, as last set (any thread).
    struct Published {
        bool isPreparing = false;
        bool isReady = false;
        QString note;
        std::optional<QString> lastError;
        // The cause of the failure `lastError` tells, when it is known.
        std::optional<FailureCause> lastErrorCause;
    };

    explicit DiarizationService(Dependencies dependencies, QObject* parent = nullptr);
    ~DiarizationService() override;

    // The process-wide service over this platform's back ends and the
    // regional model store, kept until the process ends. First called on the
    // main thread (the application's wiring does so), which its published
    // state belongs to.
    static DiarizationService& shared();

    // --- published state (main thread) ------------------------------------
    bool isPreparing() const { return m_shown.isPreparing; }
    bool isReady() const { return m_shown.isReady; }
    QString note() const { return m_shown.note; }
    QString lastError() const { return m_shown.lastError.value_or(QString()); }
    std::optional<FailureCause> lastErrorCause() const { return m_shown.lastErrorCause; }
    // The same, read from the service's own state; any thread.
    Published published() const;

    // --- back ends (worker thread) ------------------------------------------
    // Makes the back end of `method` active (any value but the pipeline's
    // selects the offline diarizer) and returns the back-end generation after
    // the switch; a repeated switch returns the same generation.
    std::int64_t switchBackend(const QString& method);
    // Makes a running preparation stale and cancels it without waiting; the
    // loaded offline diarizer no longer counts as loaded. Any thread.
    void cancelPrepare();
    void releaseOfflineDiarizer(bool markUnloaded, bool cancelPreparation);
    void releasePyannoteEngine(bool markUnloaded);
    // The unload actions of the two workers: true when the models are gone.
    bool offlineUnloadHook();
    bool pyannoteUnloadHook();
    LocalWorkerDescriptor offlineWorkerDescriptor();
    LocalWorkerDescriptor compactWorkerDescriptor();

    // Runs `operation` under a use lease of `workerID` (the compute permit,
    // workload speakers) and then the lane. Throws the lease's error,
    // CancellationError when `token` stopped before the lane came, or the
    // operation's error.
    void withSpeakerUseLease(const QString& workerID, const std::function<void()>& operation, std::stop_token token);
    // Runs `operation` holding the lane; throws CancellationError without
    // running it when `token` stopped by the time the lane came.
    void withProcessLane(const std::function<void()>& operation, std::stop_token token);

    // --- runs (worker thread) -------------------------------------------------
    // The speaker turns of an audio or video file with the back end of
    // `method`. Never throws: every failure, cancellation or missing
    // preparation gives an empty list.
    std::vector<DiarSpan> diarize(const QString& path, const QString& method, std::stop_token token = {});

    // --- preparation (worker thread) ------------------------------------------
    // Whether the offline diarizer is loaded for the current settings, after
    // preparing it when needed. One preparation runs per configuration; a
    // caller that may not download never waits for one that may.
    bool prepareOfflineDiarizer(bool allowDownload, std::stop_token token = {});
    // The loaded pyannote-style engine, loading it when needed. Throws the
    // load's error or CancellationError.
    std::shared_ptr<PyannoteEngine> ensurePyannoteEngine(std::int64_t generation, bool allowDownload,
                                                         std::stop_token token = {});
    // The settings window's request: prepares the back end of the stored
    // setting, downloading its pack when needed; true when it is ready.
    bool prepareFromSettings(std::stop_token token = {});
    // Whether the pack of the stored back end is installed, and what its
    // install downloads (0 when nothing is released). They read the store and
    // the manifest: worker thread. A lookup that fails counts as not
    // installed and nothing to download.
    bool isPackInstalled();
    qint64 packDownloadBytes();

signals:
    void stateChanged();

private:
    struct OfflineFlight;
    struct OfflineLoad;

    // runs
    std::vector<OfflineDiarizerSegment> runOfflineDiarizer(const QString& path, std::stop_token token);
    std::vector<DiarSpan> runPyannoteDiarization(const QString& path, std::int64_t generation, std::stop_token token);
    std::vector<PyannoteSegment> invokePyannoteEngine(std::int64_t generation,
                                                      const std::shared_ptr<PyannoteEngine>& engine,
                                                      const QString& path, std::stop_token token);
    std::vector<DiarSpan> failPyannoteRun(const std::exception_ptr& failure);

    // offline preparation
    std::shared_ptr<OfflineFlight> startOfflineFlightLocked(const OfflineDiarizerConfiguration& configuration,
                                                            const QString& key, bool allowDownload);
    void clearFlightIfCurrent(const std::shared_ptr<OfflineFlight>& flight);
    std::shared_ptr<OfflineFlight> stopPreparationLocked();
    bool isOfflineLoadedLocked(const QString& key) const;
    void loadOfflineDiarizer(const OfflineDiarizerConfiguration& configuration, const QString& key,
                             std::int64_t generation, bool allowDownload, std::stop_token token);
    void performOfflineLoad(OfflineLoad& load, std::stop_token token);
    void failOfflineLoad(OfflineLoad& load, const std::exception_ptr& failure);
    void recordOfflineSuccess(const OfflineLoad& load);
    void recordOfflineFailure(const OfflineLoad& load, const std::exception_ptr& failure);
    void checkOfflineCurrent(std::int64_t generation, std::stop_token token) const;
    std::optional<QString> offlinePackFolder(OfflineLoad& load, std::stop_token token);

    // pyannote-style load
    std::shared_ptr<PyannoteEngine> loadPyannoteEngine(std::int64_t generation, bool allowDownload,
                                                       std::stop_token token);
    std::shared_ptr<PyannoteEngine> finishPyannoteLoad(const std::shared_ptr<PyannoteEngine>& engine,
                                                       const std::shared_ptr<LocalWorkerLoadTransaction>& transaction,
                                                       std::int64_t generation, std::stop_token token);
    void checkPyannoteCurrent(std::int64_t generation, std::stop_token token) const;
    std::shared_ptr<PyannoteEngine> currentEngine() const;

    // registration and publishing
    std::shared_ptr<LocalWorkerLoadTransaction> registerWorker(const LocalWorkerDescriptor& descriptor,
                                                               bool instanceHeld, std::stop_token token);
    void refreshRegistration(const LocalWorkerDescriptor& descriptor);
    void markUnloadedQuietly(const char* workerID);
    // Counts a preparation in: `isPreparing` holds while any runs, so one
    // that ends never clears the flag of another. True when no other runs
    // (the newcomer may then write the note).
    bool beginPreparingLocked();
    void endPreparingLocked();
    void publishLocked();
    // Publishes `failure` as the last error, in words for users, with its
    // cause beside them; or a text of the service's own, of no cause.
    void setLastErrorLocked(const CausedFailure& failure);
    void setLastErrorLocked(const QString& text);
    void clearLastErrorLocked();

    LocalEngineResourceRegistry& registry() const;
    SpeechTelemetry& telemetry() const;

    Dependencies m_dependencies;
    LocalInferenceSerialLane m_processLane;
    mutable std::mutex m_lock;
    Published m_state;
    Published m_shown; // main thread
    int m_activePreparations = 0;
    std::shared_ptr<OfflineDiarizerManager> m_manager;
    QString m_activeConfigKey;
    std::shared_ptr<OfflineFlight> m_prepareFlight;
    std::int64_t m_prepareGeneration = 0;
    std::optional<QString> m_activeBackendMethod;
    std::int64_t m_backendGeneration = 0;
    std::shared_ptr<PyannoteEngine> m_pyannoteEngine;
    // Guards the published copies against a posted update after destruction.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace qm
