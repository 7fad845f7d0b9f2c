// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/adaptive/AdaptiveSetupWiring.h"

#include "core/AppContext.h"
#include "core/settings/AppSettings.h"
#include "models/ModelDownloadCenter.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "models/adaptive/SpeechModelFolderCheck.h"
#include "models/adaptive/VoiceRuntimeInstallEstimate.h"
#include "models/adaptive/AdaptiveSetupControlAdapter.h"
#include "models/adaptive/AdaptiveSetupInventoryAdapter.h"
#include "services/adaptive/AdaptiveSetupReadAloudHooks.h"
#include "services/adaptive/LiveAdaptiveSetupDependencies.h"
#include "services/adaptive/LiveAdaptiveSetupReadings.h"
#include "services/adaptive/LiveAdaptiveSetupReporting.h"
#include "services/transcription/TranscriptionService.h"
#include "speech/nemotron/NemotronStreamEngine.h"
#include "speech/voice/QuillmarshSpeechSynthesizer.h"

namespace qm {

namespace {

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
    // The scans read the streaming engine's folder from their worker: it is
    // made here, on the main thread it belongs to.
    NemotronStreamEngine::shared();
    auto readings = std::make_shared<LiveAdaptiveSetupReadings>();
    auto dependencies = std::make_shared<LiveAdaptiveSetupDependencies>(LiveAdaptiveSetupDependencies::Parts{readings});
    auto reporting = std::make_shared<LiveAdaptiveSetupReporting>(context.productHealth);
    AdaptiveSetupController::Options options;
    // No local language-model engine is part of this build yet.
    options.hasLanguageModelEngine = false;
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
    return controller;
}

} // namespace

void wireAdaptiveSetup(AppContext& context)
{
    static AdaptiveSetupController* const controller = makeController(context);
    static AdaptiveSetupReadAloudHooks readAloudHooks(*controller);
    context.adaptiveSetup = std::make_shared<AdaptiveSetupControlAdapter>(*controller);
    // The read-aloud router, made by the speech area's wiring, asks the
    // setup whether the local voice is there.
    if (QuillmarshSpeechSynthesizer* readAloud = QuillmarshSpeechSynthesizer::sharedIfCreated())
        readAloud->setHooks(&readAloudHooks);
}

} // namespace qm
