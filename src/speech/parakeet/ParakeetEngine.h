// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/RegionalModelCatalog.h"
#include "models/RegionalModelDownloader.h"
#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalWorkerDescriptor.h"
#include "speech/LocalInferenceSerialLane.h"
#include "base/WorkPool.h"
#include "speech/internal/SingleFlightLoad.h"
#include "speech/parakeet/BatchAsrBackend.h"
#include "speech/parakeet/ParakeetModelBundle.h"
#include "speech/parakeet/ParakeetPackLayout.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace qm {

class LocalEngineResourceRegistry;
class LocalWorkerLoadTransaction;
class ModelDownloadCenter;
class RegionalInstallFlights;

// The fast speech engine: an optional low-latency recogniser of in-memory
// 16 kHz audio in 25 European languages, run by the platform's batch
// recogniser from an installed regional pack. Whenever it cannot serve a
// request it returns nothing and the caller uses its standard engine. Its
// state sits behind its own mutex, never held across a wait: the catalog, the
// installer, the registry, model loading and recognition all run outside it.
class ParakeetEngine {
public:
    using Workload = LocalComputeCoordinator::Workload;
    // Shows the fallback note to the user; called on the main thread.
    using FallbackNoteSink = std::function<void(const QString& note)>;

    // What the engine reaches outside itself; every null member means the
    // process-wide default (the backend: this platform's).
    struct Dependencies {
        std::shared_ptr<BatchAsrBackend> backend;
        RegionalModelCatalog* catalog = nullptr;
        RegionalInstallFlights* installer = nullptr;
        LocalEngineResourceRegistry* registry = nullptr;
        ModelDownloadCenter* downloadCenter = nullptr;
        // The released packs the engine may use, preferred first; empty:
        // those this build's backend runs.
        std::vector<const ParakeetPackLayout*> layouts;
    };

    static constexpr auto workerID = "speech.fast";
    static constexpr auto downloadID = "parakeet";
    static constexpr int decoderLayers = 2;
    static constexpr float confidenceFloor = 0.3f;

    explicit ParakeetEngine(Dependencies dependencies);
    ~ParakeetEngine();
    ParakeetEngine(const ParakeetEngine&) = delete;
    ParakeetEngine& operator=(const ParakeetEngine&) = delete;

    // The process-wide engine, kept until the process ends.
    static ParakeetEngine& shared();

    // The preferred pack: the one a download installs when no pack is
    // released yet, and the one such a failure names.
    const ParakeetPackLayout& layout() const { return *m_dependencies.layouts.front(); }
    // Its unload action drops this engine's models.
    LocalWorkerDescriptor workerDescriptor();

    // --- model bundle -------------------------------------------------------
    // The four models of a pack folder laid out as `layout` says, loaded by
    // `backend` in the order preprocessor, encoder, decoder, joint (a layout
    // whose decoder graph is also the joint loads it once for both), then its
    // vocabulary. Throws the first error met, unchanged.
    static ParakeetModelBundle loadModelBundle(const QString& packFolder, BatchAsrBackend& backend,
                                               const ParakeetPackLayout& layout);
    // A larger vocabulary file is refused unread; real ones hold a few
    // thousand tokens.
    static constexpr qint64 maximumVocabularyBytes = 16 * 1024 * 1024;
    // The token table of "parakeet_vocab.json". Throws the file's read error
    // (also for a file larger than `maximumVocabularyBytes`),
    // json::JsonError for text that is not JSON, or ParakeetError 1-3. When two
    // names denote one id, the text of the name read last (in the order of the
    // names' text) is kept.
    static ParakeetVocabulary loadVocabulary(const QString& path);
    // The token table of an ONNX pack's "vocab.txt"; the same read errors,
    // then those of ParakeetTokenText::parseVocabulary.
    static ParakeetVocabulary loadTextVocabulary(const QString& path);

    // --- loading ------------------------------------------------------------
    // Makes the engine ready, loading the models once however many callers ask
    // at once; true when a manager is ready. Never fails. A caller that may not
    // download never waits for a load that may. Blocking: call it on a worker
    // thread that holds no use lease or compute permit.
    bool ensureLoaded(bool allowsDownload);
    // Drops the manager and cancels a flight still recorded; true always.
    bool unload();
    bool isLoaded() const;
    // Why the latest load failed, as the fallback note words it; empty while
    // a load runs or after one that did not fail. Any thread.
    QString lastLoadFailure() const;

    // Set by the transcription service while it runs; empty: the fallback note
    // is shown nowhere. Any thread.
    void setFallbackNoteSink(FallbackNoteSink sink);

    // --- recognition --------------------------------------------------------
    // Whether the engine serves a language: no code, "auto" and "" always; any
    // other code by its lower-case form.
    static bool supportsLanguage(const std::optional<QString>& code);
    // The recogniser's value for a code written exactly as in its table.
    static std::optional<BatchAsrLanguage> languageHint(const std::optional<QString>& code);

    // The text of the samples, or none: not loaded, empty buffer, no compute
    // permit, a failed recognition, empty text or a confidence under the floor.
    // Callers are served in their order of arrival. Blocking; never fails.
    std::optional<QString> transcribe(std::span<const float> samples, const std::optional<QString>& language,
                                      Workload workload, std::stop_token token = {});

    LocalInferenceSerialLane& lifecycleLane() { return m_lifecycleLane; }

private:
    bool performLoad(bool allowsDownload, std::stop_token token);
    // A pack folder and the layout its files follow.
    struct PackFolder {
        QString folder;
        const ParakeetPackLayout* layout = nullptr;
    };
    struct ReleasedChoice {
        RegionalModelCatalog::ReleasedPack released;
        const ParakeetPackLayout* layout = nullptr;
    };
    std::optional<PackFolder> installPack(std::stop_token token);
    // The first of the engine's packs the catalog releases.
    std::optional<ReleasedChoice> releasedPack() const;
    std::optional<PackFolder> installedPack();
    std::shared_ptr<LocalWorkerLoadTransaction> registerWorker(std::stop_token token);
    void failLoad(const std::exception_ptr& failure, const std::shared_ptr<LocalWorkerLoadTransaction>& transaction);
    void markUnloadedQuietly();

    void showDownloadItem();
    void reportDownloadProgress(const RegionalModelDownloader::DownloadProgress& progress);
    void finishDownloadItem();
    void reportFallback(const QString& description);

    std::optional<QString> runRecognition(std::span<const float> samples, const std::optional<QString>& language,
                                          Workload workload, std::stop_token token);
    std::shared_ptr<BatchAsrManager> currentManager() const;

    BatchAsrBackend& backend() const { return *m_dependencies.backend; }
    RegionalModelCatalog& catalog() const;
    RegionalInstallFlights& installer() const;
    LocalEngineResourceRegistry& registry() const;
    ModelDownloadCenter& downloadCenter() const;

    Dependencies m_dependencies;
    LocalInferenceSerialLane m_lifecycleLane;

    mutable std::mutex m_executor;
    std::shared_ptr<BatchAsrManager> m_manager;
    SingleFlightLoad m_loadFlight;
    FallbackNoteSink m_fallbackNoteSink;
    QString m_lastLoadFailure;
    // The loads: one at a time, and a second while a stopped one ends. Last:
    // going away stops the running load and waits for it.
    WorkPool m_loads{2};
};

} // namespace qm
