// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/ModelsPaneSection.h"
#include "base/RequiredCollaborator.h"
#include "core/SettingsSectionRequest.h"

#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/settings/LiveEngineAvailability.h"
#include "app/view/settings/LiveModelsPaneReadings.h"
#include "app/view/settings/LiveRegionalPackInstaller.h"
#include "app/view/settings/LiveRolePreparation.h"
#include "app/view/settings/LiveFastSpeechSetup.h"
#include "app/view/settings/LiveSentenceEmbeddingSetup.h"
#include "app/view/settings/LiveSpeakerModelsSetup.h"
#include "app/view/settings/LiveSpeechPackDownloader.h"
#include "app/view/settings/ModelsPaneJobs.h"
#include "app/view/settings/ModelsQualityPaneModel.h"
#include "app/view/settings/PaneWork.h"
#include "app/view/settings/SettingsPaneRegistry.h"
#include "models/ModelDownloadCenter.h"
#include "services/adaptive/LiveAdaptiveSetupReadings.h"
#include "speech/diarization/DiarizationService.h"
#include "speech/parakeet/ParakeetEngine.h"
#include "speech/parakeet/ParakeetPackLayout.h"

#include <QUrl>

#include <memory>
#include <vector>

namespace qm {

namespace {

// The pane's live services, made with the pane and kept for the life of the process:
// the pane's jobs run on pool threads that may still be ending when the pane
// goes (at quit), and they must never meet freed services. Each is made only
// when the window's environment carries what it works with.
struct ModelsPaneLiveServices final {
    explicit ModelsPaneLiveServices(const MainWindowEnvironment& env)
    {
        if (env.transcription && env.transcriber && env.nemotron && env.supertonic)
            rolePreparation =
                std::make_unique<LiveRolePreparation>(*env.transcription, *env.transcriber, *env.nemotron, *env.supertonic,
                                                      env.languageModel);
        if (env.speechPacks)
            speechPacks = std::make_unique<LiveSpeechPackDownloader>(*env.speechPacks);
        if (env.nemotron)
            readings = std::make_shared<LiveModelsPaneReadings>(*env.nemotron);
        if (env.catalog && env.fastSpeech)
            fastSpeech = std::make_unique<LiveFastSpeechSetup>(*env.fastSpeech, *env.catalog,
                                                               ParakeetPackLayout::platformChoices());
        if (env.diarization)
            speakerModels = std::make_unique<LiveSpeakerModelsSetup>(*env.diarization);
        if (env.embeddingPacks)
            sentenceEmbeddings = std::make_unique<LiveSentenceEmbeddingSetup>(*env.embeddingPacks);
    }
    LiveRegionalPackInstaller regionalPacks;
    std::unique_ptr<LiveSpeechPackDownloader> speechPacks; // none without the speech packs
    std::unique_ptr<LiveRolePreparation> rolePreparation; // none without a transcription service and engines
    std::shared_ptr<LiveModelsPaneReadings> readings;      // none without the streaming recogniser
    LiveEngineAvailability engines;
    std::unique_ptr<LiveSpeakerModelsSetup> speakerModels; // none without the speaker service
    std::unique_ptr<LiveFastSpeechSetup> fastSpeech; // none without the catalog and the fast engine
    std::unique_ptr<LiveSentenceEmbeddingSetup> sentenceEmbeddings; // none without the library's packs
};

// Keeps a pane's services for the life of the process (see above) in a list
// the process still points to, so the leak check tells them from lost memory.
// Only the main thread makes panes.
ModelsPaneLiveServices& keptForTheProcess(std::unique_ptr<ModelsPaneLiveServices> services)
{
    static auto* const kept = new std::vector<std::unique_ptr<ModelsPaneLiveServices>>(); // never destroyed
    kept->push_back(std::move(services));
    return *kept->back();
}

// Reads which engines run here on a worker (the facts read files) and hands
// them to the pane, which derives its catalogue and cards again.
void readEngineFacts(ModelsQualityPaneModel& pane, ModelsPaneLiveServices& services, const MainWindowEnvironment& env)
{
    // Without the catalog and the streaming recogniser the pane keeps the facts it starts with.
    if (!env.catalog || !env.nemotron)
        return;
    const LiveAdaptiveSetupReadings::Options options{.catalog = env.catalog, .streaming = env.nemotron};
    runPaneWork(
        pane.context().workPool(), &pane, [options] { return LiveAdaptiveSetupReadings(options).engineFacts(); },
        [&pane, &services](LinuxEngineAvailability::Facts facts) {
            services.engines.setFacts(facts);
            pane.jobs().bumpRefreshTick();
        });
}

} // namespace

void registerModelsPane(SettingsPaneRegistry& panes, MainWindowModel& window)
{
    // Links elsewhere to this pane may now be shown.
    setSettingsSectionAvailable(settingsSectionRawValue(SettingsSection::models));
    panes.registerPane(
        SettingsSection::models,
        {[&window, voice = window.environment().voice](QObject* parent) -> QObject* {
             const MainWindowEnvironment& env = window.environment();
             // Never freed: see ModelsPaneLiveServices.
             auto* services = &keptForTheProcess(std::make_unique<ModelsPaneLiveServices>(env));
             ModelsPaneContext pane;
             pane.settings = env.settings;
             pane.adaptive = env.adaptiveController;
             pane.downloads = &requiredCollaborator(env.modelDownloads, "ModelsPaneSection", "modelDownloads");
             pane.readings = services->readings;
             pane.regionalPacks = &services->regionalPacks;
             pane.speechPacks = services->speechPacks.get();
             pane.speakerModels = services->speakerModels.get();
             pane.fastSpeech = services->fastSpeech.get();
             pane.sentenceEmbeddings = services->sentenceEmbeddings.get();
             pane.voice = voice.get();
             pane.rolePreparation = services->rolePreparation.get();
             pane.engineAvailability = &services->engines;
             pane.work = env.work;
             auto* model = new ModelsQualityPaneModel(pane, parent);
             readEngineFacts(*model, *services, env);
             return model;
         },
         QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Settings/qml/ModelsQualityPane.qml"))});
}

} // namespace qm
