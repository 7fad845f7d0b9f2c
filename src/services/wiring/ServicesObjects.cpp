// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/wiring/ServicesObjects.h"

#include "base/Clock.h"
#include "base/ThreadContract.h"
#include "core/MenuBarNotifications.h"
#include "core/settings/AppSettings.h"
#include "library/HistoryStore.h"
#include "library/LibraryObjects.h"
#include "models/ModelsObjects.h"
#include "platform/UserDefaults.h"
#include "resources/ResourcesObjects.h"
#include "services/output/TranscriptWriter.h"
#include "services/sources/HelperChannelBatchController.h"
#include "services/sources/HelperCommentsDownloader.h"
#include "services/sources/ServiceBatchTranscription.h"
#include "services/transcription/PlatformFileTranscriptionEngines.h"
#include "services/transcription/SharedSampleSpeechEngines.h"
#include "services/transcription/SpeechServerUpload.h"
#include "speech/SpeechObjects.h"
#include "speech/server/MLXAudioClient.h"
#include "speech/server/QwenSpeechPackLookup.h"
#include "speech/server/QwenSpeechSidecarManager.h"
#include "speech/system/AppleSpeechEngine.h"

#include <QCoreApplication>

#include <mutex>

namespace qm {

namespace {

std::mutex processMutex;
ServicesObjects* processObjects = nullptr;

TranscriptionService::Dependencies serviceDependencies(const ServicesAreas& areas)
{
    TranscriptionService::Dependencies dependencies;
    dependencies.catalog = &areas.models.catalog;
    dependencies.installer = &areas.models.installer;
    dependencies.registry = &areas.resources.registry;
    dependencies.downloadCenter = &areas.models.downloads;
    dependencies.settings = &AppSettings::shared();
    dependencies.clock = &Clock::system();
    dependencies.history = &areas.library.history;
    dependencies.transcriptWriter = TranscriptWriter::shared().get();
    dependencies.comments = std::make_shared<HelperCommentsDownloader>();
    return dependencies;
}

} // namespace

ServicesObjects::ServicesObjects(const ServicesAreas& areas)
{
    // The speech server's client and manager are the speech area's, shared
    // with read-aloud, and made only when a transcription first reaches them.
    const SpeechServerUpload server(areas.speech.speechServerClient, areas.speech.speechServer);
    AppleSpeechEngine& system = areas.speech.systemSpeech;
    TranscriptionService::Dependencies dependencies = serviceDependencies(areas);
    dependencies.fileEngines = std::make_shared<PlatformFileTranscriptionEngines>(
        areas.resources.compute, system, areas.speech.nemotron, areas.speech.diarization, server);
    dependencies.sampleEngines =
        std::make_shared<SharedSampleSpeechEngines>(areas.speech.nemotron, areas.speech.parakeet, system, server);
    m_transcription = std::make_unique<TranscriptionService>(std::move(dependencies));
    HelperChannelBatchController::Dependencies batchDependencies;
    batchDependencies.history = &areas.library.history;
    // The writer's root follows the transcripts-folder setting: read per batch.
    batchDependencies.historyRoot = [] { return TranscriptWriter::shared()->root(); };
    batchDependencies.navigation = &MenuBarNotifications::shared();
    batchDependencies.defaults = &UserDefaults::standard();
    auto batch = std::make_unique<HelperChannelBatchController>(std::move(batchDependencies));
    batch->setTranscription(std::make_shared<ServiceBatchTranscription>(*m_transcription));
    m_channelBatch = std::move(batch);
    // The published state belongs to the main thread, whichever thread asked first.
    QCoreApplication* application = QCoreApplication::instance();
    if (application && m_transcription->thread() != application->thread())
        m_transcription->moveToThread(application->thread());
    if (application && m_channelBatch->thread() != application->thread())
        m_channelBatch->moveToThread(application->thread());
}

ServicesObjects::~ServicesObjects() = default;

ServicesObjects& ServicesObjects::makeProcess(const ServicesAreas& areas)
{
    QM_EXPECT_MAIN_THREAD();
    return madeOnce(areas);
}

ServicesObjects& ServicesObjects::madeOnce(const ServicesAreas& areas)
{
    std::lock_guard lock(processMutex);
    if (!processObjects)
        processObjects = new ServicesObjects(areas);
    return *processObjects;
}

ServicesObjects& ServicesObjects::process()
{
    {
        std::lock_guard lock(processMutex);
        if (processObjects)
            return *processObjects;
    }
    // A first use may come from a worker; the objects then move to the main thread.
    return madeOnce(processAreas());
}

ServicesAreas ServicesObjects::processAreas()
{
    return {ResourcesObjects::process().module(), ModelsObjects::process().module(),
            LibraryObjects::process().module(), SpeechObjects::process().module()};
}

} // namespace qm
