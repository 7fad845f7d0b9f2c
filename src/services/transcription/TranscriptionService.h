// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/ThreadContract.h"
#include "base/WorkPool.h"
#include "core/roles/TranscriptionControl.h"
#include "library/HistorySource.h"
#include "library/VideoMetadata.h"
#include "models/RegionalModelDistribution.h"
#include "models/RegionalModelDownloader.h"
#include "resources/LocalWorkerDescriptor.h"
#include "services/transcription/FileTranscriptionService.h"
#include "services/transcription/LinkTranscriptionService.h"
#include "services/transcription/PublishedResult.h"
#include "services/transcription/SampleTranscriptionService.h"
#include "services/transcription/TranscriptionJob.h"
#include "services/transcription/TranscriptionJobs.h"
#include "services/transcription/TranscriptionNeighbours.h"
#include "services/transcription/TranscriptionResults.h"
#include "services/transcription/TranscriptionState.h"
#include "services/transcription/TranscriptionStatus.h"
#include "services/transcription/WhisperModelHost.h"
#include "speech/whisper/WhisperEngineConfiguration.h"
#include "speech/diarization/DiarSpan.h"

#include <QObject>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>

namespace qm {

class AdaptiveSetupInventory;
class Clock;
class FileTranscriptionEngines;
class CommentsDownloader;
class LockedInt;
class NotificationCenter;
class ProductHealthControl;
class GigaAMRecognizer;
class HistoryStore;
class TranscriptWriter;
class SampleSpeechEngines;
class LocalEngineResourceRegistry;
class ModelDownloadCenter;
class RegionalInstallFlights;
class RegionalModelCatalog;
class WhisperEngine;
class WhisperEngineBackend;
struct HistoryItem;

// The one object through which the system transcribes speech, as a thin
// façade over its parts that keeps the names its callers use: its published
// state is its `TranscriptionStatus`, which views read; its jobs are counted
// and cancelled by its `TranscriptionJobs`; its Whisper-family engine and
// model preparation belong to its `WhisperModelHost`; the file, link and
// sample entries are the `FileTranscriptionService`, `LinkTranscriptionService`
// and `SampleTranscriptionService`, and what becomes of a result belongs to
// its `TranscriptionResults`. The members of the same names here hand on to
// them. It is itself the role `TranscriptionControl` through which every other
// area reaches it.
//
// It lives on the main thread. Its entries (model preparation, engine load,
// link runs, saving) block and run on worker threads with a stop token. Job
// bookkeeping and notes may be called from any thread.
class TranscriptionService final : public QObject, public TranscriptionControl {
    Q_OBJECT

public:
    using NoteRelay = TranscriptionControl::NoteRelay;
    using JobHandle = std::shared_ptr<const TranscriptionJob>;
    using ModelGate = WhisperModelHost::ModelGate;
    // The file entry a link run hands its downloaded media to.
    using LinkFileStep = LinkTranscriptionService::FileStep;

    // What the service works with: what its Whisper model host works with,
    // then what its entries reach. The engines, the library store and the
    // transcript writer are required: a missing one is a wiring fault,
    // reported when first needed.
    struct Dependencies : WhisperModelHost::Dependencies {
        // What the file entry reaches: the preparer, the engines, speakers.
        std::shared_ptr<FileTranscriptionEngines> fileEngines;
        // Where saved results are listed, and where their readable copies go.
        HistoryStore* history = nullptr;
        TranscriptWriter* transcriptWriter = nullptr;
        // Fetches a link's comment thread; none: no comments are fetched.
        std::shared_ptr<CommentsDownloader> comments;
        // Hears of finished and failed link runs; none: nobody does.
        std::shared_ptr<ProductHealthControl> productHealth;
        // Where failure banners go; none: the desktop's centre.
        NotificationCenter* notifications = nullptr;
        // Where a link run's download is transcribed; empty: the file entry.
        LinkFileStep linkFileStep;
        // The engines of the sample entry.
        std::shared_ptr<SampleSpeechEngines> sampleEngines;
        // The adaptive model setup; none: a setup that has scanned nothing.
        std::shared_ptr<AdaptiveSetupInventory> adaptiveSetup;
    };

    static constexpr auto whisperItemID = WhisperModelHost::whisperItemID;
    static constexpr auto speechWorkerID = WhisperModelHost::speechWorkerID;

    explicit TranscriptionService(Dependencies dependencies, QObject* parent = nullptr);
    ~TranscriptionService() override;

    // The service the services' composition root made, made on first use on
    // the main thread.
    static TranscriptionService& shared();
    // The adaptive setup the sample entry asks about, once the services wiring
    // has made it; any thread.
    void setAdaptiveSetupInventory(std::shared_ptr<AdaptiveSetupInventory> inventory)
    {
        m_sample.setAdaptiveSetupInventory(std::move(inventory));
    }

    // --- its parts ---------------------------------------------------------
    // The published state, which views read; `stateChanged` follows its signal.
    TranscriptionStatus& status() { return m_status; }
    const TranscriptionStatus& status() const { return m_status; }
    // The running jobs and their cancels.
    TranscriptionJobs& jobs() { return m_jobs; }
    // The Whisper-family engine and its model's preparation.
    WhisperModelHost& whisperModels() { return m_whisperHost; }
    // What becomes of a result: published, saved, exported.
    TranscriptionResults& results() { return m_results; }
    // The file, link and sample entries.
    FileTranscriptionService& files() { return m_file; }
    LinkTranscriptionService& links() { return m_link; }
    SampleTranscriptionService& samples() { return m_sample; }
    // A hold on the service that lets late progress notes find it gone.
    std::weak_ptr<TranscriptionService> weak() const { return m_self; }

    // --- state -------------------------------------------------------------
    // The current state; any thread.
    TranscriptionState state() const { return m_status.state(); }
    // The main thread's copy, which follows `state()` in order.
    const TranscriptionState& published() const
    {
        QM_EXPECT_MAIN_THREAD();
        return m_status.published();
    }
    bool cancelRequested() const { return m_status.cancelRequested(); }
    bool whisperReady() const { return m_status.whisperReady(); }
    bool isLoadingModel() const { return m_status.isLoadingModel(); }
    bool isBusy() const { return m_status.isBusy(); }
    bool isRemoteDownloading() const { return m_status.isRemoteDownloading(); }
    QString progressNote() const { return m_status.progressNote(); }
    QString engineNote() const { return m_status.engineNote(); }
    bool lastJobFailed() const { return m_status.lastJobFailed(); }
    bool lastJobFoundNoSpeech() const { return m_status.lastJobFoundNoSpeech(); }
    QString latestTranscript() const { return m_status.latestTranscript(); }
    QString detectedLanguage() const { return m_status.detectedLanguage(); }
    QString currentModel() const { return m_status.currentModel(); }
    QStringList availableModels() const { return m_status.availableModels(); }
    QString lastSourceName() const { return m_status.lastSourceName(); }

    // --- jobs and the status line, handed on (any thread) ---------------------
    JobHandle beginJob(TranscriptionJob::Kind kind = TranscriptionJob::Kind::file) { return m_jobs.begin(kind); }
    void endJob(const JobHandle& job) { m_jobs.end(job); }
    void cancel() override { m_jobs.cancel(); }
    void cancel(quint64 jobID) { m_jobs.cancel(jobID); }
    quint64 cancelRequestCount() const { return m_jobs.cancelRequestCount(); }
    void setLastJobFailed(bool failed) override { m_status.setLastJobFailed(failed); }
    void cancelRemoteTranscription() override { m_jobs.cancelRemote(); }
    ToolState toolState() const override;

    // --- the link entry ------------------------------------------------------
    // Transcribes the media behind a web link as a run of its own and tells
    // whether it succeeded. Blocking.
    bool transcribeLink(const QString& link, bool publishSavedID, std::stop_token token = {})
    {
        return m_link.transcribeLink(link, publishSavedID, std::move(token));
    }
    // The same with the saved transcript published, as the window's jobs run it.
    bool transcribeLink(const QString& link, std::stop_token token) override
    {
        return transcribeLink(link, true, std::move(token));
    }
    // Turns one line of a link download's output (a stage note or a helper
    // line) into the progress note: the helper installation's preparing line
    // is posted as it is; a line with a percentage becomes
    // "Downloading audio… <whole percent>%", posted only when the whole
    // percent differs from the one `lastPercent` holds; any other non-empty
    // line is posted as it is. Dropped once the service is gone. Any thread.
    static void reportDownloadProgress(const QString& line, LockedInt& lastPercent,
                                       const std::weak_ptr<TranscriptionService>& service);

    // --- the file entry ------------------------------------------------------
    // Transcribes one local audio or video file into the library and tells
    // whether a transcript was saved. `title` none: the file name without its
    // extension. Never throws. Blocking: call it from a worker thread.
    bool transcribeMedia(const QString& mediaPath, const std::optional<QString>& title = std::nullopt,
                         const std::optional<QUuid>& folderID = std::nullopt,
                         const std::optional<QString>& folderName = std::nullopt,
                         const std::optional<VideoMetadata>& videoMetadata = std::nullopt, bool publishSavedID = true,
                         std::stop_token token = {})
    {
        return m_file.transcribeMedia(mediaPath, title, folderID, folderName, videoMetadata, publishSavedID,
                                      std::move(token));
    }
    // The same under the file's own name, in no folder, with the saved
    // transcript published, as the window's jobs run it.
    bool transcribeMedia(const QString& mediaPath, std::stop_token token) override
    {
        return transcribeMedia(mediaPath, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true,
                               std::move(token));
    }
    // Shows a progress text of an engine or the preparer, when the service
    // still exists; true when it was already gone. Any thread.
    static bool postProgressNote(const std::weak_ptr<TranscriptionService>& service, const QString& note);

    // --- notes -------------------------------------------------------------
    // Sets the engine note and hands it to the running preparation's relay.
    void setEngineNote(const QString& note) { m_whisperHost.setEngineNote(note); }
    void setProgressNote(const QString& note) override { m_status.setProgressNote(note); }
    void setFailureNote(const QString& note, std::optional<FailureCause> cause) override
    {
        m_status.setFailureNote(note, cause);
    }
    QString fallbackNote(const QString& engineName, const std::optional<QString>& reason) const;
    QString notReadyMessage() const;

    // --- results -----------------------------------------------------------
    // Publishes a run's result; `mediaPath` names the file it was transcribed from.
    void publishResult(const PublishedResult& result, const std::optional<QString>& mediaPath = std::nullopt)
    {
        m_results.publishResult(result, mediaPath);
    }
    // Saves a result in the library by the admission rules of its kind and
    // tells whether it saved. Blocking; hops to the main thread for the store.
    bool saveToHistory(const PublishedResult& result, HistorySource kind, const QString& sourceName,
                       bool publishSavedID, const std::optional<QUuid>& folderID = std::nullopt,
                       const std::optional<QString>& folderName = std::nullopt,
                       const std::optional<VideoMetadata>& videoMetadata = std::nullopt,
                       const std::optional<QString>& audioPath = std::nullopt)
    {
        return m_results
            .saveToHistory(result, kind, sourceName, publishSavedID, folderID, folderName, videoMetadata, audioPath)
            .saved;
    }
    // Writes the latest result as SRT beside the media file it came from,
    // never over an existing file. Blocking.
    void exportSRT(const QString& mediaPath) override { m_results.exportSRT(mediaPath); }

    // --- the Whisper-family model, handed on to its host ---------------------
    // The start-up step: prepares the selected model, without a download, on
    // the service's own preparation thread; `done` runs there once it ends.
    // A preparation the service's destruction or the quit stops ends early.
    void prepareSpeechModel(std::function<void()> done) override;
    void loadModel(const QString& modelName, bool asUserChoice, bool allowDownload, NoteRelay noteRelay = {},
                   std::stop_token token = {}) override
    {
        m_whisperHost.loadModel(modelName, asUserChoice, allowDownload, std::move(noteRelay), std::move(token));
    }
    // Whether the model is installed and complete on disk; loads nothing.
    bool modelIsInstalled(const QString& modelName) const { return m_whisperHost.modelIsInstalled(modelName); }
    static bool isModelInstalled(const QString& modelName);

    // The folder "models/v1" of the application data, where packs are installed.
    static QString modelsFolder() { return WhisperModelHost::modelsFolder(); }
    std::optional<RegionalModelDistribution::Pack> regionalPack(const QString& modelName) const
    {
        return m_whisperHost.regionalPack(modelName);
    }
    QString modelFolder(const QString& modelName) const { return m_whisperHost.modelFolder(modelName); }
    bool hasPartialDownload(const QString& modelName) const { return m_whisperHost.hasPartialDownload(modelName); }
    std::optional<QString> ensureFreeSpace(const QString& modelName) const
    {
        return m_whisperHost.ensureFreeSpace(modelName);
    }
    qint64 expectedDownloadBytes(const QString& modelName) const
    {
        return m_whisperHost.expectedDownloadBytes(modelName);
    }
    LocalWorkerDescriptor speechWorkerDescriptor(const QString& modelName)
    {
        return m_whisperHost.speechWorkerDescriptor(modelName);
    }
    void showWhisperDownloadProgress(const RegionalModelDownloader::DownloadProgress& report)
    {
        m_whisperHost.showWhisperDownloadProgress(report);
    }
    std::shared_ptr<WhisperEngine> loadWhisperEngine(const WhisperEngineConfiguration& configuration,
                                                     const QString& modelName, std::stop_token token = {})
    {
        return m_whisperHost.loadWhisperEngine(configuration, modelName, std::move(token));
    }
    bool unloadWhisperEngine() { return m_whisperHost.unloadWhisperEngine(); }
    std::shared_ptr<WhisperEngine> whisper() const { return m_whisperHost.whisper(); }
    std::optional<QString> loadedWhisperModelName() const { return m_whisperHost.loadedWhisperModelName(); }
    ModelGate& modelGate() { return m_whisperHost.modelGate(); }

    // The sample entry: recorded 16 kHz mono samples become text, through the
    // engine the settings, the language and `interactive` choose and the
    // fallback chain after it. Empty when there is nothing to use (silence, no
    // speech, a failure, which the progress note tells). Blocking.
    QString transcribeInSession(std::vector<float> samples, const QString& sourceName, bool saveToHistory,
                                std::optional<LanguageChoice> language, bool quiet, bool interactive,
                                std::stop_token stop, std::shared_ptr<LiveSpeechSession> session) override;
    QString transcribe(std::vector<float> samples, const QString& sourceName, bool saveToHistory,
                       std::optional<LanguageChoice> language, bool quiet, bool interactive,
                       std::stop_token stop) override;

    // A file's speaker turns transcribed one by one with `engine`: each
    // speaker's nearby turns merged, every piece of at least 0.2 s recognised
    // under the engine's lane, one labelled segment per turn that gave text.
    // None when no turn gave text (the caller then transcribes the whole file).
    // Throws CancellationError once `token` stops: a cancelled run keeps none
    // of its pieces. Blocking; the job's own token.
    std::optional<PublishedResult> transcribeSpeakerSpans(std::vector<DiarSpan> turns, std::span<const float> samples,
                                                          GigaAMRecognizer& engine,
                                                          const std::optional<QString>& languageCode,
                                                          bool allowsDownload, std::stop_token token)
    {
        return m_file.transcribeSpeakerSpans(std::move(turns), samples, engine, languageCode, allowsDownload,
                                             std::move(token));
    }
    // Shows an engine's progress text for one piece as "<text> (<position + 1>/<count>)",
    // on the main thread and only while the service exists.
    static void relaySpanProgress(const QString& text, std::weak_ptr<TranscriptionService> service, int position,
                                  int count);

signals:
    void stateChanged();

private:
    static Dependencies withDefaults(Dependencies dependencies);
    LinkTranscriptionService::Options linkOptions();

    Dependencies m_deps;
    TranscriptionStatus m_status;
    TranscriptionJobs m_jobs{m_status};
    WhisperModelHost m_whisperHost;
    TranscriptionResults m_results;
    FileTranscriptionService m_file;
    LinkTranscriptionService m_link;
    SampleTranscriptionService m_sample;
    std::shared_ptr<TranscriptionService> m_self; // non-owning, for the eviction hook's weak hold
    // Last: its drain stops and waits out a start-up preparation before the
    // parts the preparation uses go.
    WorkPool m_preparation;
};

} // namespace qm
