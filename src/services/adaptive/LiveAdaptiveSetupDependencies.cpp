// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/adaptive/LiveAdaptiveSetupDependencies.h"

#include "base/CancellationError.h"
#include "base/MainThreadWait.h"
#include "base/RequiredCollaborator.h"
#include "core/Localization.h"
#include "core/roles/LanguageModelControl.h"
#include "core/settings/AppSettings.h"
#include "models/RegionalModelCatalog.h"
#include "models/adaptive/SetupError.h"
#include "models/adaptive/SpeechModelFolderCheck.h"
#include "models/adaptive/AdaptiveModelsOnDisk.h"
#include "models/adaptive/AdaptiveSetupReadings.h"
#include "services/adaptive/AdaptiveSetupScans.h"
#include "models/adaptive/LocalEngineVerification.h"
#include "services/adaptive/RequiredPackPaths.h"
#include "services/transcription/TranscriptionService.h"
#include "speech/nemotron/NemotronStreamEngine.h"

#include <algorithm>

namespace qm {

namespace {

// Carries out the adaptive setup's scans, checks and model loading by forwarding each to the
// readings or to the engine that owns the work. The private accessors check a collaborator when it
// is used, so construction succeeds with parts left unset and the fault appears at the first call
// that needs one. The speech and language-model preloads report failure by throwing, and test the
// stop token once the engine returns, so that a cancelled run does not pass for a prepared model.
constexpr const char* owner = "LiveAdaptiveSetupDependencies";

// The system recogniser's preference value names no model to load.
bool isSystemSpeechModel(const QString& modelName)
{
    // The value comes from the model's own spec, not from a literal, so this test follows any
    // change made there.
    return modelName == AdaptiveModelSpec::spec(AdaptiveModelID::systemSpeech).preferenceValue;
}

} // namespace

LiveAdaptiveSetupDependencies::LiveAdaptiveSetupDependencies(Parts parts) : m_parts(std::move(parts)) {}

LiveAdaptiveSetupDependencies::~LiveAdaptiveSetupDependencies() = default;

const RegionalModelCatalog& LiveAdaptiveSetupDependencies::catalog() const
{
    return requiredCollaborator(m_parts.catalog, owner, "catalog");
}

TranscriptionService& LiveAdaptiveSetupDependencies::transcription() const
{
    return requiredCollaborator(m_parts.transcription, owner, "transcription service");
}

AppSettings& LiveAdaptiveSetupDependencies::settings() const
{
    return requiredCollaborator(m_parts.settings, owner, "settings");
}

NemotronStreamEngine& LiveAdaptiveSetupDependencies::streaming() const
{
    return requiredCollaborator(m_parts.streaming, owner, "streaming engine");
}

QwenSpeechPackLookup& LiveAdaptiveSetupDependencies::speechPacks() const
{
    return requiredCollaborator(m_parts.speechPacks, owner, "speech packs");
}

SupertonicTTS& LiveAdaptiveSetupDependencies::voice() const
{
    return requiredCollaborator(m_parts.voice, owner, "local voice");
}

QwenSpeechSidecarManager& LiveAdaptiveSetupDependencies::speechServer() const
{
    // An empty std::function would throw std::bad_function_call when called. The null pointer
    // takes that case to the same wiring fault as the other accessors. The function runs again at
    // each use, so it has to hand out the same object itself.
    return m_parts.speechServer ? m_parts.speechServer()
                                : requiredCollaborator<QwenSpeechSidecarManager>(nullptr, owner, "speech server");
}

QwenSpeechRuntimeInstaller& LiveAdaptiveSetupDependencies::runtimeInstaller() const
{
    return m_parts.runtimeInstaller
               ? m_parts.runtimeInstaller()
               : requiredCollaborator<QwenSpeechRuntimeInstaller>(nullptr, owner, "speech runtime installer");
}

HardwareAndPlan LiveAdaptiveSetupDependencies::scanAndPlan()
{
    // The voice is read from the settings here, whereas the background scan is given it by its
    // caller and reads no settings.
    return scanAndPlanFromDisk(settings().supertonicVoiceID(), *m_parts.readings);
}

VerifiedScanResult LiveAdaptiveSetupDependencies::scanAndPlanInBackground(const QString& voiceID,
                                                                          std::stop_token token)
{
    return runVerifiedScan(voiceID, catalog(), *m_parts.readings, std::move(token));
}

AdaptiveLocalEngineVerification
LiveAdaptiveSetupDependencies::verifyCurrentEngines(const AdaptiveCurrentEngineSelection& selection)
{
    return verifyLocalEngines(selection, *m_parts.readings);
}

bool LiveAdaptiveSetupDependencies::isDecisionAvailableOffline(const AdaptiveModelDecision& decision,
                                                               const QString& voiceID)
{
    // The qualifier is needed: inside the class the bare name finds this two-argument method and
    // hides the free function that takes the readings.
    return qm::isDecisionAvailableOffline(decision, voiceID, *m_parts.readings);
}

void LiveAdaptiveSetupDependencies::preloadSpeech(const QString& modelName, const NoteSink& engineNotes,
                                                  std::stop_token token)
{
    // The system recogniser comes with the system and loads per recognition.
    if (isSystemSpeechModel(modelName)) {
        // Even with nothing to load, a stopped run must end as a cancellation and not as a
        // prepared engine.
        throwIfCancelled(token);
        return;
    }
    TranscriptionService& service = transcription();
    service.loadModel(modelName, false, true, engineNotes, token);
    // A stop during the load is raised before the state is read; otherwise an unfinished load
    // could be reported as speech.notReady.
    throwIfCancelled(token);
    // Success is judged by the service's state after the load. One copy supplies the ready flag,
    // the note and its cause, so all three belong to the same reading.
    const TranscriptionState state = service.state();
    if (!state.whisperReady) {
        const CausedFailure failure = speechPreparationFailure(modelName, {state.engineNote, state.engineNoteCause});
        throw SetupError(failure.message, QStringLiteral("speech.notReady"), failure.cause);
    }
}

void LiveAdaptiveSetupDependencies::preloadLanguageModel(const QString& preferenceValue, const NoteSink& notes,
                                                         std::stop_token token)
{
    // The local shared_ptr keeps the engine alive for the whole preparation. An unset function, a
    // null engine and an engine outside this build all end in the same model.unsupported error.
    const std::shared_ptr<LanguageModelControl> engine = m_parts.languageModel ? m_parts.languageModel() : nullptr;
    if (!engine || !engine->isPartOfBuild())
        throw SetupError(localizedFromDefaults(QStringLiteral("The recommended language model is not supported by this build.")),
                         QStringLiteral("model.unsupported"));
    // The user approved the package: the engine may download the pack. Its
    // refusal (memory, a failed check) reaches the run with its own sentence.
    engine->prepareModel(preferenceValue, notes, token);
    throwIfCancelled(token);
}

bool LiveAdaptiveSetupDependencies::adoptPinnedLocalModel(const AdaptiveModelSpec& model, std::stop_token token)
{
    // There are three outcomes: no released pack with the required paths throws, a released pack
    // without an installed directory gives false, and an installed one gives true.
    const auto released = catalog().releasedPackIfAny(model.repository, model.revision, requiredPackPaths(model), true);
    if (!released)
        throw RegionalModelCatalog::CatalogError::snapshotNotReleased(model.repository, model.revision);
    throwIfCancelled(token);
    return catalog().downloader().installedPackDirectory(released->pack, released->manifest.status).has_value();
}

void LiveAdaptiveSetupDependencies::markNemotronVerified(const QString& directory)
{
    // Looked up before the hop, so a missing engine throws in the caller's thread. The reference
    // captured below stays valid because the call waits for the main thread to finish.
    NemotronStreamEngine& engine = streaming();
    runOnMainThreadAndWait([&engine, directory] { engine.markVerifiedByInventory(directory); });
}

} // namespace qm
