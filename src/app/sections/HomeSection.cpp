// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/HomeSection.h"

#include "app/sections/DialogAttachmentFileChooser.h"
#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/WindowNavigation.h"
#include "app/view/mainwindow/SectionRegistry.h"
#include "assistant/chat/AssistantStore.h"
#include "assistant/view/AssistantViewModule.h"
#include "assistant/view/hub/AssistantHubPieces.h"
#include "assistant/view/hub/AssistantHubViewModel.h"
#include "assistant/view/hub/AssistantUnavailableModel.h"
#include "platform/UserDefaults.h"
#include "platform/pulse/PulseMicrophoneSource.h"
#include "research/store/ResearchStore.h"
#include "research/view/ResearchWorkspaceWindow.h"
#include "services/dictation/AssistantVoiceInputController.h"
#include "services/dictation/VoiceTriggerController.h"
#include "services/listen/ListeningSessionController.h"

#include <QUrl>

namespace qm {

namespace {

QUrl hubView(const char* file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Assistant/hub/qml/") + QString::fromLatin1(file));
}

AssistantHubEnvironment hubEnvironment(MainWindowModel& window, AssistantStore& store, QObject* owner)
{
    const MainWindowEnvironment& env = window.environment();
    AssistantHubEnvironment hub;
    hub.store = &store;
    hub.defaults = env.defaults;
    hub.listening = env.listening.get();
    hub.speech = env.readAloud.get();
    hub.attachmentChooser = new DialogAttachmentFileChooser(*env.appearance, owner);
    // Listen mode's failure and its transcript, which its role does not carry.
    if (ListeningSessionController* session = env.listeningSession) {
        QPointer<ListeningSessionController> listening(session);
        hub.listeningError = [listening] { return listening ? listening->lastFailure() : std::nullopt; };
        hub.clearListeningTranscript = [listening] {
            if (listening)
                listening->clearTranscript();
        };
    }
    ResearchStore* research = env.research;
    hub.loadResearch = [research](std::function<void()> done) {
        if (research)
            research->loadIfNeeded(std::move(done));
        else if (done)
            done();
    };
    hub.openResearchWorkspace = [research] {
        if (research)
            ResearchWorkspaceWindow::open(*research);
    };
    hub.openResearchTask = [research](const std::optional<QUuid>& passageID) {
        if (research)
            ResearchWorkspaceWindow::open(*research, {}, passageID);
    };
    hub.research = research;
    hub.downloads = env.modelDownloads;
    hub.history = env.history;
    hub.notifications = env.notifications;
    hub.navigate = [&window](const QString& section) {
        if (const auto nav = navFromRawValue(section))
            window.navigation()->selectSection(*nav);
    };
    return hub;
}

// The chat's own microphone on the chosen input, transcribed by the window's
// transcription service; it borrows the microphone from the wake word and
// listen mode while it records.
AssistantVoiceInputController* chatMicrophone(const MainWindowEnvironment& env)
{
    AssistantVoiceInputController::Dependencies deps;
    deps.microphone = std::make_shared<PulseMicrophoneSource>();
    deps.defaults = &env.requiredDefaults();
    deps.trigger = env.voiceTriggerController;
    deps.listening = env.listeningSession;
    auto* microphone = new AssistantVoiceInputController(std::move(deps));
    microphone->setTranscription(env.transcriber);
    return microphone;
}

// The start screen, running work, Listen, drops, research sources, the
// composer's voice pieces and the chat's sheets, over the window's objects.
AssistantHubPieces* hubPieces(MainWindowModel& window, AssistantStore& store, QObject* parent)
{
    const MainWindowEnvironment& env = window.environment();
    AssistantVoiceInputController* microphone = chatMicrophone(env);
    AssistantStartPieces::Environment start;
    start.store = &store;
    start.history = env.history;
    start.listening = env.listening;
    start.providers.downloads = env.modelDownloads;
    start.providers.transcription = env.transcription;
    start.providers.transcriptionJobs = env.transcriptionJobs;
    start.providers.translationJobs = env.translationJobs;
    start.providers.channelBatch = env.channelBatch;
    start.providers.defaults = env.defaults;
    start.providers.voice = microphone;
    auto* pieces = new AssistantHubPieces(store, start, env.research, parent);
    // A child of the pieces, so it goes only after the models that watch it.
    microphone->setParent(pieces);
    pieces->voice()->observeDictation(env.dictation.get());
    return pieces;
}

} // namespace

void registerHomeSection(MainWindowModel& window)
{
    AssistantViewModule::registerTypes();
    window.sections()->registerAssistantUnavailable(
        {[](MainWindowModel&, QObject* parent) -> QObject* { return new AssistantUnavailableModel(parent); },
         hubView("AssistantUnavailableView.qml")});
    AssistantStore* store = window.environment().assistantStore;
    if (!store)
        return;
    window.sections()->registerSection(
        QuillmarshNav::home,
        {[store](MainWindowModel& window, QObject* parent) -> QObject* {
             auto* owner = new QObject(parent);
             auto* hub = new AssistantHubViewModel(hubEnvironment(window, *store, owner), parent);
             hub->setPieces(hubPieces(window, *store, owner));
             hub->pieces()->notices()->setHelpWindow(window.environment().helpWindow);
             // The dialog lives exactly as long as the screen it serves.
             owner->setParent(hub);
             return hub;
         },
         hubView("AssistantHubView.qml")});
}

} // namespace qm
