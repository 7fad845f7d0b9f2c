// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainWindowWiring.h"

#include "app/internal/AdaptiveSetupBridgeStatus.h"
#include "app/internal/IdleChannelBatchController.h"
#include "app/internal/InertMediaFileChooser.h"
#include "app/view/mainwindow/MainWindowModel.h"
#include "base/Clock.h"
#include "core/AppContext.h"
#include "library/HistoryStore.h"
#include "models/ModelDownloadCenter.h"
#include "platform/UserDefaults.h"
#include "services/SystemAudioCaptureController.h"
#include "services/VideoDownloadController.h"
#include "services/transcription/TranscriptionService.h"
#include "speech/voice/QuillmarshSpeechSynthesizer.h"

namespace qm {

// Gathers the shared services, the context's roles and three locally created helpers into one
// environment, and builds the main window's model from it. The helpers are created first because
// the environment needs their addresses, and are handed to the model once it exists.
MainWindowModel* wireMainWindow(const AppContext& context, AdaptiveSetupBridge& setup, QObject* owner)
{
    auto* channelBatch = new IdleChannelBatchController();
    auto* setupStatus = new AdaptiveSetupBridgeStatus(setup);
    auto* fileChooser = new InertMediaFileChooser();

    MainWindowEnvironment env;
    // The environment holds plain pointers to these shared objects; nothing here takes ownership
    // of them.
    env.transcription = &TranscriptionService::shared();
    env.history = &HistoryStore::shared();
    env.videoDownload = &VideoDownloadController::shared();
    env.systemAudio = &SystemAudioCaptureController::shared();
    env.modelDownloads = &ModelDownloadCenter::shared();
    env.speech = &QuillmarshSpeechSynthesizer::shared();
    env.channelBatch = channelBatch;
    env.adaptiveSetup = setupStatus;
    env.fileChooser = fileChooser;
    env.defaults = &UserDefaults::standard();
    env.clock = &Clock::system();
    // These roles are copied as they stand now, so the context must be filled before this call; a
    // role set later does not reach the model.
    env.dictation = context.dictation;
    env.listening = context.listening;
    env.liveCaptions = context.liveCaptions;
    env.translationJobs = context.translationJobs;
    env.channelSubscriptions = context.channelSubscriptions;
    env.assistant = context.assistantChat;
    env.libraryEditing = context.libraryEditing;
    env.productHealth = context.productHealth;

    auto* model = new MainWindowModel(std::move(env), owner);
    // Parenting ends the helpers' ownerless state. `QObject` deletes children in its own
    // destructor, after the model's destructor body has run, so the helpers outlive that body. The
    // casts give the list one common element type.
    for (QObject* standIn : {static_cast<QObject*>(channelBatch), static_cast<QObject*>(setupStatus),
                             static_cast<QObject*>(fileChooser)})
        standIn->setParent(model);
    return model;
}

} // namespace qm
