// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/wiring/ServicesWiring.h"

#include "core/AppContext.h"
#include "library/HistoryStore.h"
#include "library/UsageTelemetry.h"
#include "platform/http/HttpClient.h"
#include "services/output/AppTemporaryFileSweeper.h"
#include "services/output/FrontAppPaster.h"
#include "models/ModelDownloadCenter.h"
#include "resources/LocalComputeCoordinator.h"
#include "services/media/MediaWiring.h"
#include "services/capture/SystemAudioCaptureWiring.h"
#include "services/dictation/DictationWiring.h"
#include "services/dictation/ServiceSpeechReadiness.h"
#include "services/listen/ListeningWiring.h"
#include "services/output/TranscriptWriter.h"
#include "platform/UserDefaults.h"
#include "platform/media/DBusMprisPlayers.h"
#include "services/sources/BrowserSourceWatcher.h"
#include "services/sources/ChannelSubscriptionStore.h"
#include "services/sources/FollowedSources.h"
#include "services/sources/HelperChannelBatchController.h"
#include "services/sources/SourceLibraryController.h"
#include "services/sources/WatchedFoldersService.h"
#include "core/AppFolders.h"
#include "services/adaptive/AdaptiveSetupWiring.h"
#include "services/dubbing/ServiceDubbingMediaPreparation.h"
#include "services/dubbing/ServiceDubbingTranscription.h"
#include "services/transcription/TranscriptionService.h"
#include "services/wiring/ServicesObjects.h"

#include <QGuiApplication>

namespace qm {

SourceLibraryController& sharedSourceLibrary()
{
    static SourceLibraryController* sourceLibrary =
        new SourceLibraryController(appDataFolder(QStringLiteral("sources.json")));
    return *sourceLibrary;
}

ServicesModule wireServices(AppContext& context, const ResourcesModule& resources, const ModelsModule& models,
                            const LibraryModule& library, const SpeechModule& speech)
{
    ServicesModule services = ServicesObjects::makeProcess({resources, models, library, speech}).module();
    // The failure slot is the one the main window's link flows read back.
    wireMedia(models.http, resources.compute, models.downloads, UsageTelemetry::FailureBox::shared());
    library.history.setMirror(TranscriptWriter::shared());
    context.temporaryFiles = std::make_shared<AppTemporaryFileSweeper>();
    // The clipboard exists only in a graphical application.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        context.paste = std::make_shared<FrontAppPaster>();
    wireSystemAudioCapture(context);
    // The service lives as long as its composition root; the context only borrows it.
    context.transcription =
        std::shared_ptr<TranscriptionControl>(&services.transcription, [](TranscriptionControl*) {});
    // Dictation, the voice trigger and Listen mode judge the engines over the
    // setup controller made here and the speech area's streaming engine.
    const SpeechEngineReadiness readiness =
        speechEngineReadinessOver(services.transcription, wireAdaptiveSetup(context), speech.nemotron);
    wireDictation(context, services, readiness);
    // Product health is made after the services: the batch reads it when it reports.
    if (auto* batch = qobject_cast<HelperChannelBatchController*>(&services.channelBatch))
        batch->setProductHealth([&context] { return context.productHealth.get(); });
    context.channelSubscriptions = std::make_shared<ChannelSubscriptionStore>(
        appDataFolder(QStringLiteral("subscriptions.json")), services.channelBatch);
    // One library, watched folder and browser watcher for the process;
    // start-up attaches the first two to the service and starts the watcher.
    SourceLibraryController* sourceLibrary = &sharedSourceLibrary();
    static WatchedFoldersService* watchedFolders = new WatchedFoldersService();
    static BrowserSourceWatcher* browserWatcher = new BrowserSourceWatcher(
        *sourceLibrary, std::make_shared<DBusMprisPlayers>(), UserDefaults::standard());
    TranscriptionService& transcription = services.transcription;
    auto sources = std::make_shared<FollowedSources>(*sourceLibrary, *watchedFolders, *browserWatcher, transcription,
                                                     [&transcription] { return transcription.status().whisperReady(); },
                                                     UserDefaults::standard());
    // Product health is wired after the services: it is read when a file ends.
    sources->setWatchedFolderReporting(
        {[&context] { return context.productHealth.get(); }, [&transcription] { transcription.setLastJobFailed(false); },
         [&transcription] { return transcription.status().lastJobFailed(); }});
    context.sources = sources;
    wireListening(context, services, *sourceLibrary, readiness, resources.compute, speech.systemSpeechDecoders);
    context.dubbingTranscription = std::make_shared<ServiceDubbingTranscription>(transcription);
    context.dubbingMedia = std::make_shared<ServiceDubbingMediaPreparation>(resources.compute);
    return services;
}

ServicesModule wireServices(AppContext& context)
{
    const ServicesAreas areas = ServicesObjects::processAreas();
    return wireServices(context, areas.resources, areas.models, areas.library, areas.speech);
}

} // namespace qm
