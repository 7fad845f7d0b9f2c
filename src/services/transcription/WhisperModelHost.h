// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/AsyncSemaphore.h"
#include "core/FailureCause.h"
#include "models/RegionalModelDistribution.h"
#include "models/RegionalModelDownloader.h"
#include "resources/LocalWorkerDescriptor.h"
#include "services/transcription/TranscriptionNeighbours.h"
#include "services/transcription/WhisperModelLoader.h"
#include "services/transcription/WhisperModelSizes.h"
#include "speech/whisper/WhisperEngineConfiguration.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace qm {

class AppSettings;
class Clock;
class LocalEngineResourceRegistry;
class LocalWorkerLoadTransaction;
class ModelDownloadCenter;
class RegionalInstallFlights;
class RegionalModelCatalog;
class TranscriptionStatus;
class WhisperEngine;
class WhisperEngineBackend;
struct WhisperLoadFlight;

// Holds the Whisper-family engine and prepares its model: one preparation at
// a time, the load under the model gate with the resource coordinator's lease
// and a deadline, the coordinator's eviction, and the questions about a
// variant's pack, folder and size. Its outcomes go to the transcription status
// and the engine note; nothing is thrown from `loadModel`.
class WhisperModelHost final : public WhisperModelLoader {
public:
    // One holder at a time, waiting callers in arrival order: every engine
    // load, reuse check, unload and run on the engine passes it.
    using ModelGate = AsyncSemaphore;
    using DownloadProgressRelay = std::function<void(const RegionalModelDownloader::DownloadProgress&)>;

    // What the host works with. All are required; a missing one is a wiring
    // fault, reported when first needed.
    struct Dependencies {
        std::shared_ptr<WhisperEngineBackend> backend;
        std::shared_ptr<TranscriptionNeighbours> neighbours;
        RegionalModelCatalog* catalog = nullptr;
        RegionalInstallFlights* installer = nullptr;
        LocalEngineResourceRegistry* registry = nullptr;
        ModelDownloadCenter* downloadCenter = nullptr;
        // Where a prepared model is remembered as the user's choice.
        AppSettings* settings = nullptr;
        Clock* clock = nullptr;
        // The user's documents folder, where an earlier hub download may sit;
        // none: the standard location.
        std::optional<QString> documentsFolder;
    };

    static constexpr auto whisperItemID = "whisper";
    static constexpr auto speechWorkerID = "speech.universal";

    WhisperModelHost(TranscriptionStatus& status, Dependencies dependencies);
    ~WhisperModelHost() override;
    WhisperModelHost(const WhisperModelHost&) = delete;
    WhisperModelHost& operator=(const WhisperModelHost&) = delete;

    // --- preparation -------------------------------------------------------
    void loadModel(const QString& modelName, bool asUserChoice, bool allowDownload, NoteRelay noteRelay = {},
                   std::stop_token token = {}) override;
    // Remembers a prepared model in the settings: as the user's choice for
    // speech recognition, or as the plain Whisper model. Any thread.
    void storeModelChoice(const QString& modelName, bool asUserChoice);

    // --- the engine note -----------------------------------------------------
    // Sets the engine note, with the cause of the failure it tells when the
    // preparation knew one, and hands it to the relay of the running preparation.
    void setEngineNote(const QString& note, std::optional<FailureCause> cause = std::nullopt);
    // Shows a download report in the engine note and the "whisper" item; any thread.
    void showWhisperDownloadProgress(const RegionalModelDownloader::DownloadProgress& report);
    // Hands download reports to `showWhisperDownloadProgress` while the host exists.
    DownloadProgressRelay downloadProgressRelay() const;

    // --- questions about a variant -------------------------------------------
    // Whether the model is installed and complete on disk; loads nothing.
    bool modelIsInstalled(const QString& modelName) const;
    // The folder "models/v1" of the application data, where packs are installed.
    static QString modelsFolder();
    std::optional<RegionalModelDistribution::Pack> regionalPack(const QString& modelName) const;
    QString modelFolder(const QString& modelName) const;
    bool hasPartialDownload(const QString& modelName) const;
    std::optional<QString> ensureFreeSpace(const QString& modelName) const;
    qint64 expectedDownloadBytes(const QString& modelName) const;
    LocalWorkerDescriptor speechWorkerDescriptor(const QString& modelName);

    // --- the engine ----------------------------------------------------------
    // Loads (or reuses) the engine under the model gate, registered with the
    // resource coordinator and raced against a 20-minute deadline. Blocking.
    std::shared_ptr<WhisperEngine> loadWhisperEngine(const WhisperEngineConfiguration& configuration,
                                                     const QString& modelName, std::stop_token token = {});
    // The coordinator's eviction: drops the engine once the gate is free.
    bool unloadWhisperEngine();
    std::shared_ptr<WhisperEngine> whisper() const;
    std::optional<QString> loadedWhisperModelName() const;
    ModelGate& modelGate() { return m_modelGate; }
    // Whether this platform can run the Whisper-family engine at all.
    bool engineAvailable() const;

    // --- what a preparation works with ---------------------------------------
    TranscriptionStatus& status() const { return m_status; }
    TranscriptionNeighbours& neighbours() const { return *m_deps.neighbours; }
    RegionalModelCatalog& catalog() const;
    RegionalInstallFlights& installer() const;
    LocalEngineResourceRegistry& registry() const;
    ModelDownloadCenter& downloadCenter() const;
    Clock& clock() const;

private:
    void prepare(const QString& modelName, bool asUserChoice, bool allowDownload, NoteRelay noteRelay,
                 std::stop_token token);
    void setEngineNoteRelay(NoteRelay relay);
    std::shared_ptr<WhisperLoadFlight> claimFlight(const QString& modelName, bool* readyNow);
    std::shared_ptr<WhisperEngine> raceEngineLoad(const WhisperEngineConfiguration& configuration, std::stop_token token);
    std::shared_ptr<WhisperEngine> takeOutEngine();
    std::shared_ptr<LocalWorkerLoadTransaction> registerSpeechWorker(const LocalWorkerDescriptor& descriptor,
                                                                      std::stop_token token);
    void markSpeechWorkerUnloaded();
    WhisperModelSizes::SizeTable sizeTable() const;

    TranscriptionStatus& m_status;
    Dependencies m_deps;
    // Guards the engine, its preparation's flight and the note relay.
    mutable std::mutex m_mutex;
    NoteRelay m_engineNoteRelay;
    std::shared_ptr<WhisperLoadFlight> m_whisperLoadFlight;
    std::shared_ptr<WhisperEngine> m_whisper;
    std::optional<QString> m_loadedWhisperModelName;
    ModelGate m_modelGate{1};
    std::shared_ptr<WhisperModelHost> m_self; // non-owning, for the eviction hook's and the download's weak hold
};

} // namespace qm
