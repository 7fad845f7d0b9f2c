// SPDX-License-Identifier: GPL-3.0-or-later
// The chat screen's menus: conversations, deletions, answer settings, the
// instructions editor and the Sources popover's attach panel.
#include "AssistantHubViewModel.h"

#include "AttachmentFileChooser.h"
#include "assistant/ExchangeMessageIDs.h"
#include "base/NativePath.h"
#include "assistant/chat/AssistantStore.h"
#include "base/EnumRawValues.h"
#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "core/roles/ListeningControl.h"
#include "core/roles/SpeechSynthesizerControl.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <utility>

namespace qm {


// --- the conversations menu ---

void AssistantHubViewModel::createConversation()
{
    if (!canCreateConversation())
        return;
    // The store acts only when it is ready for input.
    m_store.createConversation(QStringLiteral("New chat"), std::nullopt, QString());
}

void AssistantHubViewModel::selectConversation(const QString& id)
{
    const QUuid target(id);
    if (target.isNull())
        return;
    if (m_store.isGenerating() && m_store.selectedConversationID() != target)
        return;
    m_instructions.flush();
    m_store.selectConversation(target);
}

void AssistantHubViewModel::requestClearChat()
{
    if (!canClearChat())
        return;
    if (const auto id = m_store.selectedConversationID())
        requestDeletion({ChatDeletionTarget::Contents{*id}});
}

void AssistantHubViewModel::requestDeleteConversation()
{
    if (canDeleteConversation())
        setConfirmDeleteConversation(true);
}

void AssistantHubViewModel::deleteSelectedConversation()
{
    const std::optional<QUuid> id = std::exchange(m_conversationToDelete, std::nullopt);
    setConfirmDeleteConversation(false);
    if (!id)
        return;
    m_instructions.flush();
    // The store refuses while it is busy (an answer generating among them):
    // nothing is deleted then, and the menu item is disabled by the same rule.
    m_store.deletion().deleteConversations({*id});
}

// --- item deletions ---

void AssistantHubViewModel::requestMessageDeletion(const QString& messageID)
{
    const QUuid id(messageID);
    for (const AssistantMessage& message : m_store.messages())
        if (message.id == id)
            return requestDeletion({message});
}

void AssistantHubViewModel::requestAttachmentDeletion(const QString& attachmentID)
{
    const auto attachments = m_store.attachments();
    const auto found = attachments.find(QUuid(attachmentID));
    if (found != attachments.end())
        requestDeletion({found->second.attachment});
}

void AssistantHubViewModel::requestTranscriptDeletion()
{
    requestDeletion({ChatDeletionTarget::Transcript{m_env.listening && m_env.listening->isListening()}});
}

void AssistantHubViewModel::requestDeletion(ChatDeletionTarget target)
{
    m_chatDeletion = std::move(target);
    emit changed();
}

QString AssistantHubViewModel::chatDeletionTitle() const
{
    return m_chatDeletion ? m_chatDeletion->title() : QString();
}

QString AssistantHubViewModel::chatDeletionMessage() const
{
    return m_chatDeletion ? m_chatDeletion->message() : QString();
}

void AssistantHubViewModel::cancelChatDeletion()
{
    if (!m_chatDeletion)
        return;
    m_chatDeletion.reset();
    emit changed();
}

void AssistantHubViewModel::confirmChatDeletion()
{
    if (!m_chatDeletion)
        return;
    const ChatDeletionTarget target = *std::exchange(m_chatDeletion, std::nullopt);
    emit changed();
    const auto stopReading = [this] {
        if (m_env.speech)
            m_env.speech->stop();
        m_readingMessageID.reset();
    };
    if (const auto* message = std::get_if<AssistantMessage>(&target.item)) {
        const QSet<QUuid> exchange = exchangeMessageIDs(message->id, m_store.messages());
        if (m_readingMessageID && exchange.contains(*m_readingMessageID))
            stopReading();
        m_store.deletion().deleteExchange(message->id);
    } else if (const auto* attachment = std::get_if<AssistantAttachment>(&target.item)) {
        m_store.attachmentImports().deleteAttachment(attachment->id);
    } else if (const auto* contents = std::get_if<ChatDeletionTarget::Contents>(&target.item)) {
        if (m_readingMessageID)
            stopReading();
        m_store.deletion().clearConversation(contents->conversationID);
    } else if (m_env.clearListeningTranscript) {
        m_env.clearListeningTranscript();
    }
}

// --- answer settings ---

QString AssistantHubViewModel::persona() const
{
    const auto conversation = selected();
    return conversation ? enumRawValue(conversation->preferences.persona, assistantPersonaRawValues) : QString();
}

QString AssistantHubViewModel::tone() const
{
    const auto conversation = selected();
    return conversation ? enumRawValue(conversation->preferences.tone, assistantToneRawValues) : QString();
}

QString AssistantHubViewModel::verbosity() const
{
    const auto conversation = selected();
    return conversation ? enumRawValue(conversation->preferences.verbosity, assistantVerbosityRawValues) : QString();
}

QString AssistantHubViewModel::outputFormat() const
{
    const auto conversation = selected();
    return conversation ? enumRawValue(conversation->preferences.outputFormat, assistantOutputFormatRawValues) : QString();
}

void AssistantHubViewModel::setPersona(const QString& raw)
{
    if (const auto value = enumFromRawValue<AssistantPersona>(raw, assistantPersonaRawValues))
        m_store.preferences().setPersona(*value);
}

void AssistantHubViewModel::setTone(const QString& raw)
{
    if (const auto value = enumFromRawValue<AssistantTone>(raw, assistantToneRawValues))
        m_store.preferences().setTone(*value);
}

void AssistantHubViewModel::setVerbosity(const QString& raw)
{
    if (const auto value = enumFromRawValue<AssistantVerbosity>(raw, assistantVerbosityRawValues))
        m_store.preferences().setVerbosity(*value);
}

void AssistantHubViewModel::setOutputFormat(const QString& raw)
{
    if (const auto value = enumFromRawValue<AssistantOutputFormat>(raw, assistantOutputFormatRawValues))
        m_store.preferences().setOutputFormat(*value);
}

bool AssistantHubViewModel::thinkingEnabled() const
{
    return SettingsKeys::assistantThinking.read(defaults());
}

QString AssistantHubViewModel::thinkingLabel() const
{
    return localized(thinkingEnabled() ? QStringLiteral("Thinking on") : QStringLiteral("Thinking off"));
}

void AssistantHubViewModel::toggleThinking()
{
    SettingsKeys::assistantThinking.write(defaults(), !thinkingEnabled());
    emit changed();
}

// --- the instructions editor ---

QString AssistantHubViewModel::instructionsText() const
{
    const auto conversation = selected();
    if (!conversation)
        return {};
    return m_instructions.pendingText(conversation->id).value_or(conversation->preferences.customInstructions);
}

QString AssistantHubViewModel::instructionsCounter() const
{
    return localized(QStringLiteral("%lld / 4000"))
        .replace(QStringLiteral("%lld"), QString::number(graphemeCount(instructionsText())));
}

void AssistantHubViewModel::editInstructions(const QString& text)
{
    const auto conversation = selected();
    // The store would drop the edit now; the editor shows the stored text again.
    if (!conversation || m_store.isLoading() || m_store.isChangingConversation()) {
        emit changed();
        return;
    }
    m_instructions.edit(conversation->id, leadingGraphemes(text, instructionsLimit));
    emit changed();
}

void AssistantHubViewModel::closeInstructions()
{
    setShowInstructions(false);
}

// The selected chat through the store's instructions setter; another chat
// (the selection moved before the write) through its details. A store busy
// at that moment gets the text again after the next quiet period.
void AssistantHubViewModel::writeInstructions(const QUuid& conversationID, const QString& text)
{
    if (m_store.isLoading() || m_store.isChangingConversation()) {
        m_instructions.edit(conversationID, text);
        return;
    }
    if (m_store.selectedConversationID() == conversationID) {
        m_store.preferences().setCustomInstructions(text);
        return;
    }
    for (const AssistantConversation& conversation : m_store.conversations())
        if (conversation.id == conversationID)
            m_store.updateConversationDetails(conversationID, conversation.title, conversation.project, text);
}

// --- the Sources popover and the attach panel ---

void AssistantHubViewModel::attachFromSources()
{
    setShowResearchSources(false);
    attachFromOpenPanel();
}

void AssistantHubViewModel::manageLibraryFromSources()
{
    setShowResearchSources(false);
    // The workspace is a window of its own.
    if (m_env.openResearchWorkspace)
        m_env.openResearchWorkspace();
}

void AssistantHubViewModel::attachFromOpenPanel()
{
    AttachmentFileChooser* chooser = m_env.attachmentChooser;
    if (!chooser)
        return;
    // One answer per panel: a cancelled panel sends none, the next open replaces it.
    disconnect(m_attachAnswer);
    m_attachAnswer = connect(chooser, &AttachmentFileChooser::chosen, this, [this](const QList<QUrl>& files) {
        disconnect(m_attachAnswer);
        importAttachments(files);
    });
    chooser->chooseFiles(localized(QStringLiteral("Attach to Quillmarsh Assistant")), localized(QStringLiteral("Attach")));
}

void AssistantHubViewModel::importAttachments(QList<QUrl> files)
{
    if (files.isEmpty()) {
        focusComposer();
        return;
    }
    const QUrl next = files.takeFirst();
    QPointer<AssistantHubViewModel> self(this);
    m_store.attachmentImports().importAttachments(pathOfUrl(next), [self, files] {
        if (self)
            self->importAttachments(files);
    });
}

} // namespace qm
