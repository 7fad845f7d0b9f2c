// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/adaptive/AdaptiveSetupWiring.h"

#include "core/AppContext.h"
#include "core/roles/LanguageModelControl.h"
#include "core/settings/AppSettings.h"
#include "models/ModelDownloadCenter.h"
#include "models/RegionalModelCatalog.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "models/adaptive/SpeechModelFolderCheck.h"
#include "models/adaptive/VoiceRuntimeInstallEstimate.h"
#include "models/adaptive/AdaptiveSetupInventoryAdapter.h"
#include "services/adaptive/AdaptiveSetupReadAloudHooks.h"
#include "services/adaptive/LiveAdaptiveSetupDependencies.h"
#include "services/adaptive/LiveAdaptiveSetupReadings.h"
#include "services/adaptive/LiveAdaptiveSetupReporting.h"
#include "services/adaptive/SpeechLanguageFollower.h"
#include "services/transcription/TranscriptionService.h"
#include "speech/diarization/DiarizationService.h"
#include "speech/nemotron/NemotronStreamEngine.h"
#include "speech/server/QwenSpeechPackLookup.h"
#include "speech/server/QwenSpeechRuntimeInstaller.h"
#include "speech/server/QwenSpeechSidecarManager.h"
#include "speech/voice/SupertonicTTS.h"
#include "speech/voice/QuillmarshSpeechSynthesizer.h"

#include <mutex>

namespace qm {

namespace {

// The engine the language-model step asks; read from the install run's worker.
struct LanguageModelSlot {
    std::mutex mutex;
    std::weak_ptr<LanguageModelControl> engine;
};

LanguageModelSlot& languageModelSlot()
{
    static LanguageModelSlot slot;
    return slot;
}

std::shared_ptr<LanguageModelControl> currentLanguageModel()
{
    LanguageModelSlot& slot = languageModelSlot();
    std::lock_guard lock(slot.mutex);
    return slot.engine.lock();
}

// The speech runtime's install estimate: the pip cache is measured when the
// step starts, and each reading compares against it.
std::function<double()> runtimeInstallEstimate(const QString& runtimeFolder)
{
    const int expected = pinnedVoiceRequirementCount();
    const qint64 baseline = pipCacheSize();
    return [runtimeFolder, expected, baseline] {
        return runtimeInstallProgress(runtimeFolder, expected, baseline, pipCacheSize());
    };
}

AdaptiveSetupController* makeController(const AppContext& context)
{
    // The engines are main-thread objects: they are made here, before any
    // scan or preparation reads them from a worker.
    RegionalModelCatalog& catalog = RegionalModelCatalog::shared();
    NemotronStreamEngine& streaming = NemotronStreamEngine::shared();
    LiveAdaptiveSetupReadings::Options readingOptions;
    readingOptions.catalog = &catalog;
    readingOptions.streaming = &streaming;
    auto readings = std::make_shared<LiveAdaptiveSetupReadings>(std::move(readingOptions));
    auto dependencies = std::make_shared<LiveAdaptiveSetupDependencies>(LiveAdaptiveSetupDependencies::Parts{
        .readings = readings,
        .catalog = &catalog,
        .transcription = &TranscriptionService::shared(),
        .settings = &AppSettings::shared(),
        .streaming = &streaming,
        .speechPacks = &QwenSpeechPackLookup::shared(),
        .voice = &SupertonicTTS::shared(),
        .speechServer = []() -> QwenSpeechSidecarManager& { return QwenSpeechSidecarManager::shared(); },
        .runtimeInstaller = []() -> QwenSpeechRuntimeInstaller& { return QwenSpeechRuntimeInstaller::shared(); },
        .languageModel = currentLanguageModel,
    });
    // Product health is wired after the services: each report looks it up.
    auto reporting = std::make_shared<LiveAdaptiveSetupReporting>(
        [&context]() -> std::shared_ptr<ProductHealthControl> { return context.productHealth; });
    AdaptiveSetupController::Options options;
    // llama.cpp runs the built-in language models.
    options.hasLanguageModelEngine = true;
    options.downloadCenter = &ModelDownloadCenter::shared();
    options.isSpeechDownloadIncomplete = [](const QString& modelName) {
        return hasIncompleteSpeechModelFolder(modelName);
    };
    options.runtimeInstallEstimate = runtimeInstallEstimate;
    // Kept for the life of the process, like the other shared services.
    auto* controller = new AdaptiveSetupController(AppSettings::shared(), std::move(dependencies),
                                                   std::move(reporting), std::move(options));
    AdaptiveSetupController::setShared(controller);
    TranscriptionService::shared().setAdaptiveSetupInventory(
        std::make_shared<AdaptiveSetupInventoryAdapter>(*controller));
    // Owned by the controller: publishes what the installed speech engines can do.
    auto* follower = new SpeechLanguageFollower(*controller, catalog);
    // Speaker detection runs once its models are installed: a preparation
    // that installs them is read again.
    follower->followSpeakerModels(DiarizationService::shared());
    return controller;
}

} // namespace

AdaptiveSetupController& wireAdaptiveSetup(AppContext& context)
{
    static AdaptiveSetupController* const controller = makeController(context);
    // The services, and this setup with them, are wired before product
    // health: each report looks it up in the context.
    static AdaptiveSetupReadAloudHooks readAloudHooks(
        *controller, [&context]() -> std::shared_ptr<ProductHealthControl> { return context.productHealth; });
    // The controller lives as long as the process; the context only borrows it.
    context.adaptiveSetup = std::shared_ptr<AdaptiveSetupControl>(controller, [](AdaptiveSetupControl*) {});
    // The read-aloud router, made by the speech area's wiring, asks the
    // setup whether the local voice is there.
    if (QuillmarshSpeechSynthesizer* readAloud = QuillmarshSpeechSynthesizer::sharedIfCreated())
        readAloud->setHooks(&readAloudHooks);
    return *controller;
}

void setAdaptiveSetupLanguageModel(const std::shared_ptr<LanguageModelControl>& engine)
{
    LanguageModelSlot& slot = languageModelSlot();
    std::lock_guard lock(slot.mutex);
    slot.engine = engine;
}

} // namespace qm
