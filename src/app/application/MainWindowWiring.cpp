// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application/MainWindowWiring.h"

#include "app/application/AppModules.h"
#include "app/application/AppObjects.h"
#include "app/view/mainwindow/DialogMediaFileChooser.h"
#include "app/view/mainwindow/MainWindowModel.h"
#include "app/sections/DiarizationSpeakerPreparation.h"
#include "app/sections/DialogSourceFileChooser.h"
#include "app/sections/SectionWiring.h"
#include "assistant/inventory/LiveModelInventory.h"
#include "base/Clock.h"
#include "base/ThreadContract.h"
#include "core/AppContext.h"
#include "core/MenuBarNotifications.h"
#include "library/UsageTelemetry.h"
#include "llm/MeetingAssistant.h"
#include "models/ModelDownloadCenter.h"
#include "resources/LocalResourceCoordinator.h"
#include "platform/UserDefaults.h"
#include "services/capture/SystemAudioCaptureController.h"
#include "services/media/VideoDownloadController.h"
#include "services/output/TranscriptWriter.h"
#include "services/transcription/TranscriptionService.h"
#include "speech/server/QwenSpeechPackLookup.h"
#include "speech/server/QwenSpeechSidecarManager.h"
#include "speech/voice/SupertonicTTS.h"

namespace qm {

// Gathers pointers to the areas' objects into one environment and builds the main window's model
// from it. Each takeFromModule overload is chosen by its module's type and fills only fields that
// no other step here writes, so their order among themselves does not matter. wireMainWindow sets
// the remaining fields, calls the four overloads, then moves the finished environment into the
// model and registers the sections on that model. Most fields only borrow their objects, so those
// have to live longer than the model.
void takeFromModule(MainWindowEnvironment& env, const TranslationModule& translation)
{
    env.translationJobController = &translation.jobs;
}

void takeFromModule(MainWindowEnvironment& env, const AssistantModule& assistant)
{
    env.assistantStore = &assistant.store;
}

void takeFromModule(MainWindowEnvironment& env, const HealthModule& health)
{
    env.health = &health.productHealth;
}

void takeFromModule(MainWindowEnvironment& env, const ServicesModule& services)
{
    // get() lends the session without passing on ownership; the services module keeps it, and an
    // empty holder gives a null field here.
    env.listeningSession = services.listening.get();
    env.voiceTriggerController = services.voiceTrigger.get();
    env.dictationTray = services.dictationTray;
    env.systemTranslator = services.systemTranslator;
}

// The environment is filled from four places: process-wide shared() objects, the modules, the
// application's own objects and the roles in context. The roles are copied as they stand during
// this call, so a role replaced in context afterwards does not reach this model.
MainWindowModel* wireMainWindow(const AppContext& context, const AppModules& modules, AppObjects& objects,
                                std::shared_ptr<AdaptiveSetupControl> setup, QObject* owner,
                                const Appearance& appearance, UpdaterService* updater)
{
    // The objects created below are joined as parent and child, and Qt requires both to live in
    // the same thread.
    QM_EXPECT_MAIN_THREAD();
    // The Transcribe section opens the same file dialogs as the Translate section.
    auto* fileDialogs = new DialogSourceFileChooser(appearance, owner);
    // Created without a parent because the model that will own it does not exist yet; setParent
    // below closes that gap.
    auto* fileChooser = new DialogMediaFileChooser(fileDialogs);

    MainWindowEnvironment env;
    env.appearance = &appearance;
    TranscriptionService& transcription = TranscriptionService::shared();
    env.transcription = &transcription.status();
    env.transcriptionJobs = &transcription.jobs();
    // This is the role from context, while the status and jobs above come from the shared service,
    // so replacing the role changes this field alone.
    env.transcriber = context.transcription;
    env.history = &modules.library.history;
    env.search = &modules.library.search;
    env.embeddingPacks = modules.library.embeddingPacks;
    env.editingState = &modules.libraryEditing;
    env.videoDownload = &VideoDownloadController::shared();
    env.systemAudio = &SystemAudioCaptureController::shared();
    env.modelDownloads = &modules.models.downloads;
    env.research = &modules.research.store;
    env.catalog = &modules.models.catalog;
    env.supertonic = &modules.speech.supertonic;
    env.languageModel = &modules.llm.engine;
    env.meetingBrief = &modules.llm.meetingAssistant;
    env.nemotron = &modules.speech.nemotron;
    env.fastSpeech = &modules.speech.parakeet;
    env.diarization = &modules.speech.diarization;
    env.speechPacks = &modules.speech.packLookup;
    env.speechServer = &QwenSpeechSidecarManager::shared();
    env.channelBatch = &modules.services.channelBatch;
    // The shared pointer is moved, so setup is empty from here on; later code has to read
    // env.adaptiveSetup instead.
    env.adaptiveSetup = std::move(setup);
    env.fileChooser = fileChooser;
    env.defaults = &UserDefaults::standard();
    env.clock = &Clock::system();
    env.package = &objects.package();
    env.settings = &objects.settings();
    env.adaptiveController = objects.adaptiveSetupController();
    env.resources = &modules.resources.coordinator;
    env.dictation = context.dictation;
    env.listening = context.listening;
    env.liveCaptions = context.liveCaptions;
    env.translationJobs = context.translationJobs;
    env.channelSubscriptions = context.channelSubscriptions;
    env.assistant = context.assistantChat;
    env.libraryEditing = context.libraryEditing;
    env.productHealth = context.productHealth;
    env.helpWindow = context.helpWindow;
    env.sources = context.sources;
    env.technicalRecord = context.technicalRecord;
    env.updater = updater;
    env.work = &objects.viewWork();
    env.notifications = &MenuBarNotifications::shared();
    env.failures = &UsageTelemetry::FailureBox::shared();
    env.readAloud = context.readAloud;
    env.phoneLink = context.phoneLink;
    env.voice = context.voice;
    env.transcriptWriter = TranscriptWriter::shared();
    // Built over the same diarization object that env.diarization points to, but held through a
    // shared pointer of its own.
    env.speakers = std::make_shared<DiarizationSpeakerPreparation>(modules.speech.diarization);
    env.voiceTrigger = context.voiceTrigger;
    env.assistantTools = context.assistantTools;
    env.speechServerClient = modules.speech.speechServerClient;
    // The lamps read the assistant's own inventory of this computer's models,
    // with the window's transcription service.
    env.modelInventory = modules.modelInventory;
    // The objects behind the roles, from the modules that hold them.
    takeFromModule(env, modules.translation);
    takeFromModule(env, modules.assistant);
    takeFromModule(env, modules.health);
    takeFromModule(env, modules.services);

    // Moving env ends its use here, so every field has to be set before this line.
    auto* model = new MainWindowModel(std::move(env), owner);
    // As a child, the chooser is deleted by the QObject base destructor, after the model's own
    // members are gone, so a member that still points to it never outlives it.
    fileChooser->setParent(model);
    // Needs the finished model, since that is the only thing it receives.
    registerSections(*model);
    return model;
}

} // namespace qm
