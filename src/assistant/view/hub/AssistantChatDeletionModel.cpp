// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantChatDeletionModel.h"

#include "assistant/ExchangeMessageIDs.h"
#include "assistant/chat/AssistantStore.h"
#include "core/roles/ListeningControl.h"

#include <utility>

namespace qm {

// Holds at most one deletion that waits for the user's answer, then carries it out. The request
// methods look up or build their target and pass it to requestDeletion(), which replaces an
// earlier one. Cancelling drops the target; confirming takes it out and chooses the work by the
// kind of item it holds. Messages, attachments and chat contents are deleted through the store,
// while the live transcript is cleared by a collaborator. Collaborators may be empty, so they are
// tested before they are used.
AssistantChatDeletionModel::AssistantChatDeletionModel(AssistantStore& store, Collaborators collaborators,
                                                       QObject* parent)
    : QObject(parent), m_store(store), m_collaborators(std::move(collaborators))
{
}

void AssistantChatDeletionModel::requestMessageDeletion(const QString& messageID)
{
    // An id that matches no message requests nothing and leaves an earlier request standing.
    const QUuid id(messageID);
    for (const AssistantMessage& message : m_store.messages())
        if (message.id == id)
            return requestDeletion({message});
}

void AssistantChatDeletionModel::requestAttachmentDeletion(const QString& attachmentID)
{
    // One named result serves both the lookup and the end() check, since iterators taken from two
    // separate copies could not be compared.
    const auto attachments = m_store.attachments();
    const auto found = attachments.find(QUuid(attachmentID));
    if (found != attachments.end())
        requestDeletion({found->second.attachment});
}

void AssistantChatDeletionModel::requestTranscriptDeletion()
{
    ListeningControl* listening = m_collaborators.listening;
    requestDeletion({ChatDeletionTarget::Transcript{listening && listening->isListening()}});
}

void AssistantChatDeletionModel::requestDeletion(ChatDeletionTarget target)
{
    m_chatDeletion = std::move(target);
    emit changed();
}

QString AssistantChatDeletionModel::chatDeletionTitle() const
{
    return m_chatDeletion ? m_chatDeletion->title() : QString();
}

QString AssistantChatDeletionModel::chatDeletionMessage() const
{
    return m_chatDeletion ? m_chatDeletion->message() : QString();
}

void AssistantChatDeletionModel::cancelChatDeletion()
{
    if (!m_chatDeletion)
        return;
    m_chatDeletion.reset();
    emit changed();
}

void AssistantChatDeletionModel::confirmChatDeletion()
{
    if (!m_chatDeletion)
        return;
    // The target is taken out before changed() is emitted, so listeners already see nothing
    // pending and a second confirmation, even from a slot, returns above.
    const ChatDeletionTarget target = *std::exchange(m_chatDeletion, std::nullopt);
    emit changed();
    if (const auto* message = std::get_if<AssistantMessage>(&target.item)) {
        // The ids are collected and the reading stopped before the deletion is asked for, while
        // the store still has the messages that make up the exchange.
        const QSet<QUuid> exchange = exchangeMessageIDs(message->id, m_store.messages());
        stopReadingIf([&exchange](const QUuid& reading) { return exchange.contains(reading); });
        m_store.deletion().deleteExchange(message->id);
    } else if (const auto* attachment = std::get_if<AssistantAttachment>(&target.item)) {
        m_store.attachmentImports().deleteAttachment(attachment->id);
    } else if (const auto* contents = std::get_if<ChatDeletionTarget::Contents>(&target.item)) {
        stopReadingIf([](const QUuid&) { return true; });
        m_store.deletion().clearConversation(contents->conversationID);
    } else if (m_collaborators.clearListeningTranscript) {
        m_collaborators.clearListeningTranscript();
    }
}

// Reading stops only while a message read from its row is among `among`.
void AssistantChatDeletionModel::stopReadingIf(const std::function<bool(const QUuid& reading)>& among)
{
    if (!m_collaborators.readingMessageID || !m_collaborators.stopReading)
        return;
    // The id is asked for at this moment; when nothing is being read it is empty and `among` is
    // not called.
    if (const std::optional<QUuid> reading = m_collaborators.readingMessageID(); reading && among(*reading))
        m_collaborators.stopReading();
}

} // namespace qm
