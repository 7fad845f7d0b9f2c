// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/HomeSection.h"

#include "app/sections/DialogAttachmentFileChooser.h"
#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/SectionRegistry.h"
#include "assistant/chat/AssistantStore.h"
#include "assistant/view/AssistantViewModule.h"
#include "assistant/view/hub/AssistantHubPieces.h"
#include "assistant/view/hub/AssistantHubViewModel.h"
#include "assistant/view/hub/AssistantUnavailableModel.h"
#include "research/store/ResearchStore.h"
#include "research/view/ResearchWorkspaceWindow.h"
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
    hub.attachmentChooser = new DialogAttachmentFileChooser(owner);
    // Listen mode's failure and its transcript, which its role does not carry.
    if (auto* session = dynamic_cast<ListeningSessionController*>(env.listening.get())) {
        QPointer<ListeningSessionController> listening(session);
        hub.listeningError = [listening] { return listening ? listening->lastError() : std::nullopt; };
        hub.clearListeningTranscript = [listening] {
            if (listening)
                listening->clearTranscript();
        };
    }
    hub.loadResearch = [](std::function<void()> done) {
        if (ResearchStore* research = ResearchStore::shared())
            research->loadIfNeeded(std::move(done));
        else if (done)
            done();
    };
    hub.openResearchWorkspace = [] {
        if (ResearchStore* research = ResearchStore::shared())
            ResearchWorkspaceWindow::open(*research);
    };
    hub.openResearchTask = [](const std::optional<QUuid>& passageID) {
        if (ResearchStore* research = ResearchStore::shared())
            ResearchWorkspaceWindow::open(*research, {}, passageID);
    };
    hub.research = ResearchStore::shared();
    hub.downloads = env.modelDownloads;
    hub.history = env.history;
    hub.navigate = [&window](const QString& section) {
        if (const auto nav = navFromRawValue(section))
            window.selectSection(*nav);
    };
    return hub;
}

// The start screen, running work, Listen, drops, research sources and the
// chat's sheets, over the window's objects.
AssistantHubPieces* hubPieces(MainWindowModel& window, AssistantStore& store, QObject* parent)
{
    const MainWindowEnvironment& env = window.environment();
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
    return new AssistantHubPieces(store, start, ResearchStore::shared(), parent);
}

} // namespace

void registerHomeSection(MainWindowModel& window)
{
    AssistantViewModule::registerTypes();
    window.sections()->registerAssistantUnavailable(
        {[](MainWindowModel&, QObject* parent) -> QObject* { return new AssistantUnavailableModel(parent); },
         hubView("AssistantUnavailableView.qml")});
    const std::shared_ptr<AssistantStore> store = std::dynamic_pointer_cast<AssistantStore>(window.environment().assistant);
    if (!store)
        return;
    window.sections()->registerSection(
        QuillmarshNav::home,
        {[store](MainWindowModel& window, QObject* parent) -> QObject* {
             auto* owner = new QObject(parent);
             auto* hub = new AssistantHubViewModel(hubEnvironment(window, *store, owner), parent);
             hub->setPieces(hubPieces(window, *store, owner));
             // The dialog lives exactly as long as the screen it serves.
             owner->setParent(hub);
             return hub;
         },
         hubView("AssistantHubView.qml")});
}

} // namespace qm
