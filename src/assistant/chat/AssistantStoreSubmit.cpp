// SPDX-License-Identifier: GPL-3.0-or-later
// The way into a chat turn: the composer's submit, retries, the guards of a
// send and the start of its answer task.
#include "assistant/chat/AssistantStore.h"
#include "core/Localization.h"

#include <algorithm>

namespace qm {

// Turns the composer's draft or an earlier question into one PendingSend and puts it through the
// common guards in `send`, which picks the research path or the ordinary one. Submitting leaves
// the composer untouched; `startAnswerTask` empties it through `consumeComposer`, so a turn
// refused earlier loses no draft. `startAnswerTask` also raises the busy flag that the ways in
// test first, which keeps a second turn out while one is generating.
void AssistantStore::submitDraft()
{
    QM_EXPECT_MAIN_THREAD();
    const QString text = m_draft.trimmed();
    if (text.isEmpty() || m_isGenerating)
        return;
    PendingSend pending;
    pending.text = text;
    pending.attachmentIDs = m_pendingAttachmentIDs;
    pending.consumeComposer = true;
    pending.researchRequest = m_researchAnswers.detectResearchRequest(text, m_pendingAttachmentIDs);
    send(pending);
}

void AssistantStore::send(const PendingSend& pending)
{
    QM_EXPECT_MAIN_THREAD();
    // A busy store drops the turn without a word; the composer keeps it.
    if (m_isGenerating || m_isChangingConversation || m_isImporting || m_modelConsent.isWaitingForModelInventory())
        return;
    if (pending.researchRequest)
        return m_researchAnswers.sendResearchRequest(pending, *pending.researchRequest);
    m_modelConsent.sendOrdinaryTurn(pending);
}

void AssistantStore::retryAnswer(const QUuid& assistantMessageID)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_isGenerating)
        return;
    const auto answer = std::find_if(m_messages.begin(), m_messages.end(),
                                     [&](const AssistantMessage& message) { return message.id == assistantMessageID; });
    if (answer == m_messages.end())
        return;
    // A reverse iterator made from `answer` points at the message before it, so the search walks
    // back to the nearest user message.
    const auto question = std::find_if(std::make_reverse_iterator(answer), m_messages.rend(),
                                       [](const AssistantMessage& message) { return message.role == AssistantMessageRole::user; });
    if (question == m_messages.rend()) {
        setErrorMessage(
            {localized(QStringLiteral("Nothing to retry — the original request is no longer in this chat.")), std::nullopt});
        return;
    }
    PendingSend pending;
    pending.text = question->text;
    pending.attachmentIDs = question->attachmentIDs;
    pending.consumeComposer = false;
    const bool isLast = std::next(answer) == m_messages.end();
    // Only a failed or interrupted last answer is named as the one retried. In user, answer, user,
    // answer, a retry of the first answer resends the first question without that id.
    if (isLast && (answer->status == AssistantMessageStatus::failed || answer->status == AssistantMessageStatus::interrupted))
        pending.retryAssistantMessageID = assistantMessageID;
    pending.researchRequest = answer->researchRequest ? answer->researchRequest : question->researchRequest;
    send(pending);
}

void AssistantStore::consumeComposer(const PendingSend& pending)
{
    if (!pending.consumeComposer)
        return;
    m_draft.clear();
    // Attachments added while the turn waited stay in the composer.
    std::erase_if(m_pendingAttachmentIDs, [&](const QUuid& id) {
        return std::find(pending.attachmentIDs.begin(), pending.attachmentIDs.end(), id) != pending.attachmentIDs.end();
    });
    notify();
}

void AssistantStore::startAnswerTask(const PendingSend& pending)
{
    m_isGenerating = true;
    m_error.reset();
    m_memoryShortfall.reset();
    consumeComposer(pending);
    // `consumeComposer` returns before its own notify on a retry, so the new busy state is
    // announced here.
    notify();
    performSend(pending);
}

} // namespace qm
