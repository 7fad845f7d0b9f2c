// SPDX-License-Identifier: GPL-3.0-or-later
// The chat screen's side of the message rows: what the rows read of the
// stores on each redraw, the reasoning and read-aloud state they show, and
// the actions their controls call.
#include "AssistantHubViewModel.h"

#include "assistant/chat/AssistantStore.h"
#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "assistant/research/ResearchStoreOperations.h"
#include "library/HistoryStore.h"
#include "models/ModelDownloadCenter.h"
#include "core/roles/SpeechSynthesizerControl.h"
#include "research/store/ResearchStore.h"

namespace qm {

namespace {

// The download of the built-in language model as the downloads list names it.
const QString languageModelDownloadID = QStringLiteral("mlx");

} // namespace

void AssistantHubViewModel::makeMessageActions()
{
    AssistantMessageActions::Hooks hooks;
    hooks.setReadingMessageID = [this](const QUuid& id) { setReadingMessageID(id); };
    hooks.requestDeletion = [this](const QUuid& id) { m_deletion.requestMessageDeletion(id.toString(QUuid::WithoutBraces)); };
    hooks.toggleReasoning = [this](const QUuid& id) { toggleReasoning(id); };
    hooks.openWorkspace = m_env.openResearchTask;
    hooks.citationInputs = [this] { return citationInputs(); };
    hooks.openLibraryItem = [this](const QString& itemID) { openLibraryItem(itemID); };
    m_messageActions = new AssistantMessageActions(m_store, m_env.speech, m_env.sourceOpener, std::move(hooks), this);
}

void AssistantHubViewModel::watchRowSources()
{
    if (m_env.research)
        connect(m_env.research, &ResearchStore::dossiersChanged, this, &AssistantHubViewModel::refreshTranscript);
    if (m_env.downloads)
        connect(m_env.downloads, &ModelDownloadCenter::itemsChanged, this, &AssistantHubViewModel::refreshTranscript);
    if (!m_env.history)
        return;
    // The library can hold many thousands of items: their ids are gathered
    // when it changes, not on every streamed word.
    const auto gatherLibraryIDs = [this] {
        m_libraryItemIDs.clear();
        for (const HistoryItem& item : m_env.history->items())
            m_libraryItemIDs.insert(item.id);
    };
    gatherLibraryIDs();
    connect(m_env.history, &HistoryStore::itemsChanged, this, [this, gatherLibraryIDs] {
        gatherLibraryIDs();
        refreshTranscript();
    });
}

void AssistantHubViewModel::setReadingMessageID(const std::optional<QUuid>& id)
{
    m_readingMessageID = id;
    refreshTranscript();
}

void AssistantHubViewModel::toggleReasoning(const QUuid& messageID)
{
    if (!m_expandedReasoning.remove(messageID))
        m_expandedReasoning.insert(messageID);
    refreshTranscript();
}

// The citation strips' lookups: each attachment's digest and every library
// item's id; the library's digests and revisions and the documents' stay
// empty, so a library citation opens only while its item is listed.
AssistantCitationSourceInputs AssistantHubViewModel::citationInputs() const
{
    AssistantCitationSourceInputs inputs;
    for (const auto& [id, context] : m_store.currentAttachments())
        inputs.attachmentDigests.insert(id, context.attachment.sha256);
    inputs.libraryItemIDs = m_libraryItemIDs;
    return inputs;
}

AssistantMessageRowContext AssistantHubViewModel::rowContext() const
{
    AssistantMessageRowContext context;
    if (const ResearchStoreOperations* research = m_store.researchStore())
        context.dossiers = research->dossiers();
    context.attachments = &m_store.currentAttachments();
    // The store outlives the chat screen: its threads look at the cited files.
    context.citationWork = &m_store.work();
    context.researchProgress = m_store.researchProgress();
    context.isGenerating = m_store.isGenerating();
    context.isReadyForInput = m_store.isReadyForInput();
    if (m_env.downloads)
        for (const ModelDownloadCenter::Item& item : m_env.downloads->items())
            if (item.id == languageModelDownloadID) {
                context.languageModelDownloading = true;
                context.languageModelFraction = item.fraction;
                break;
            }
    context.isSpeaking = m_env.speech && m_env.speech->state().isSpeaking;
    context.readingMessageID = m_readingMessageID;
    context.expandedReasoning = m_expandedReasoning;
    context.language = interfaceLanguageCode();
    context.showModelNames = SettingsKeys::showModelNames.read();
    // Only the rows with citations shown use the lookups.
    const std::vector<AssistantMessage>& messages = m_store.currentMessages();
    if (std::any_of(messages.begin(), messages.end(),
                    [](const AssistantMessage& message) { return message.citations && !message.citations->empty(); }))
        context.citationInputs = citationInputs();
    QPointer<AssistantMessageActions> actions(m_messageActions);
    context.openResearch = [actions](const QUuid& dossierID, const std::optional<QUuid>& passageID) {
        if (actions)
            actions->openSavedResearchTask(dossierID, passageID);
    };
    context.openSource = [actions](const AssistantRAGCitation& citation) {
        if (actions)
            actions->openCitedSource(citation);
    };
    return context;
}

} // namespace qm
