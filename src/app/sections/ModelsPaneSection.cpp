// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/ModelsPaneSection.h"
#include "base/RequiredCollaborator.h"

#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/SectionRegistry.h"
#include "app/view/settings/LiveEngineAvailability.h"
#include "app/view/settings/LiveModelsPaneReadings.h"
#include "app/view/settings/LiveRegionalPackInstaller.h"
#include "app/view/settings/LiveRolePreparation.h"
#include "app/view/settings/LiveSpeechPackDownloader.h"
#include "app/view/settings/ModelsPaneJobs.h"
#include "app/view/settings/ModelsQualityPaneModel.h"
#include "app/view/settings/PaneWork.h"
#include "app/view/settings/SettingsViewModule.h"
#include "core/AppContext.h"
#include "core/settings/AppSettings.h"
#include "models/ModelDownloadCenter.h"
#include "models/RegionalModelCatalog.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "services/adaptive/LiveAdaptiveSetupReadings.h"

#include <QUrl>

#include <memory>

namespace qm {

namespace {

// The pane's live services, made with the pane and kept for the life of the process:
// the pane's jobs run on pool threads that may still be ending when the pane
// goes (at quit), and they must never meet freed services.
struct ModelsPaneLiveServices final {
    ModelsPaneLiveServices(TranscriptionStatus* transcription, WhisperModelLoader* whisperModels)
    {
        if (transcription && whisperModels)
            rolePreparation = std::make_unique<LiveRolePreparation>(*transcription, *whisperModels);
    }
    LiveRegionalPackInstaller regionalPacks;
    LiveSpeechPackDownloader speechPacks;
    std::unique_ptr<LiveRolePreparation> rolePreparation; // none without a transcription service
    LiveEngineAvailability engines;
};

// Reads which engines run here on a worker (the facts read files) and hands
// them to the pane, which derives its catalogue and cards again.
void readEngineFacts(ModelsQualityPaneModel& pane, ModelsPaneLiveServices& services)
{
    runPaneWork(
        &pane, [] { return LiveAdaptiveSetupReadings({.catalog = &RegionalModelCatalog::shared()}).engineFacts(); },
        [&pane, &services](LinuxEngineAvailability::Facts facts) {
            services.engines.setFacts(facts);
            pane.jobs().bumpRefreshTick();
        });
}

} // namespace

void registerModelsPaneSection(MainWindowModel& window, const AppContext& context)
{
    // The pane's QML types, for whichever engine shows the window.
    SettingsViewModule::registerTypes();
    ModelDownloadCenter* downloads = window.environment().modelDownloads;
    TranscriptionStatus* transcription = window.environment().transcription;
    WhisperModelLoader* whisperModels = window.environment().whisperModels;
    window.sections()->registerSection(
        QuillmarshNav::settings,
        {[downloads, transcription, whisperModels, voice = context.voice](MainWindowModel&, QObject* parent) -> QObject* {
             // Intentionally never freed: see ModelsPaneLiveServices.
             auto* services = new ModelsPaneLiveServices(transcription, whisperModels);
             ModelsPaneContext pane;
             pane.settings = &AppSettings::shared();
             pane.adaptive = AdaptiveSetupController::shared();
             pane.downloads = &requiredCollaborator(downloads, "ModelsPaneSection", "modelDownloads");
             pane.readings = std::make_shared<LiveModelsPaneReadings>();
             pane.regionalPacks = &services->regionalPacks;
             pane.speechPacks = &services->speechPacks;
             pane.voice = voice.get();
             pane.rolePreparation = services->rolePreparation.get();
             pane.engineAvailability = &services->engines;
             auto* model = new ModelsQualityPaneModel(pane, parent);
             readEngineFacts(*model, *services);
             return model;
         },
         QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Settings/qml/ModelsQualityPane.qml"))});
}

} // namespace qm
