// SPDX-License-Identifier: GPL-3.0-or-later
// Proposals that wait for the user's yes or no, and carrying out the answer.
#include "assistant/chat/AssistantChatApprovals.h"

#include "assistant/chat/AssistantAnswerActions.h"
#include "assistant/chat/AssistantStore.h"
#include "base/ThreadContract.h"
#include "assistant/tools/AttachmentJobPrompt.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"

namespace qm {

// Holds the pending proposal and routes the user's answer by its kind. A yes or no to an agent
// step resumes the wait begun in `requestAgentApproval`; an approved attachment job becomes a send
// through the store, and answer actions go to the store's `answerActions`. Both answers clear the
// proposal and emit `changed` before they act, so a proposal made by the action that follows isn't
// wiped. The wait is separate from the proposal: dropping the proposal doesn't end it,
// `cancelAgentApproval` does.
AssistantChatApprovals::AssistantChatApprovals(AssistantStore& store) : m_store(store) {}

// Replaces whatever proposal is pending, without the checks that `canProposeAction` makes for
// attachment jobs.
OneShot<bool> AssistantChatApprovals::requestAgentApproval(const AssistantToolProposal& proposal)
{
    QM_EXPECT_MAIN_THREAD();
    m_pendingApproval = proposal;
    emit m_store.changed();
    return m_agentApprovalContinuation.begin();
}

// Leaves `m_pendingApproval` alone; approving and declining clear it before they call this.
void AssistantChatApprovals::resumeAgentApproval(bool approved)
{
    QM_EXPECT_MAIN_THREAD();
    m_agentApprovalContinuation.resume(approved);
}

void AssistantChatApprovals::cancelAgentApproval()
{
    QM_EXPECT_MAIN_THREAD();
    m_agentApprovalContinuation.cancel();
}

// An attachment job or answer action stays pending, as it doesn't hang on the agent's run.
void AssistantChatApprovals::dropPendingAgentStep()
{
    if (m_pendingApproval && m_pendingApproval->kind == AssistantToolKind::agentAction)
        m_pendingApproval.reset();
}

// A refusal also writes the reason to the store's error line. A pending proposal of another kind
// doesn't block: the new one takes its place.
bool AssistantChatApprovals::canProposeAction()
{
    if (m_store.isGenerating()) {
        m_store.setErrorMessage({localized(QStringLiteral("Finish or stop the current answer first.")), std::nullopt});
        return false;
    }
    if (m_pendingApproval && m_pendingApproval->kind == AssistantToolKind::sendToRemoteEngine) {
        m_store.setErrorMessage({localized(QStringLiteral("Answer the pending approval first.")), std::nullopt});
        return false;
    }
    return true;
}

void AssistantChatApprovals::proposeAttachmentJob(const QUuid& attachmentID, AssistantToolKind kind,
                                                  const std::optional<QString>& argument)
{
    if (!canProposeAction())
        return;
    const auto& attachments = m_store.currentAttachments();
    const auto attachment = attachments.find(attachmentID);
    // An attachment that isn't loaded ends this silently and leaves the earlier proposal in place.
    if (attachment == attachments.end())
        return;
    const bool summary = kind == AssistantToolKind::summarizeAttachment;
    AssistantToolProposal proposal;
    proposal.id = QUuid::createUuid();
    proposal.kind = kind;
    // The name is filled in after translation, so each language can place `%@` where it fits.
    proposal.title = formatPlaceholders(localized(summary ? QStringLiteral("Summarize %@?") : QStringLiteral("Translate %@?")),
                                        {attachment->second.attachment.displayName});
    proposal.detail = localized(summary ? QStringLiteral("This can run the local model for several minutes. It will "
                                                         "read only the locally extracted text.")
                                        : QStringLiteral("This can run the local model for several minutes. The "
                                                         "result is added to this chat and no source file is changed."));
    proposal.attachmentID = attachmentID;
    // Only a translation carries an argument, its target language; a summary drops whatever was
    // passed.
    proposal.argument = summary ? std::nullopt : argument;
    m_pendingApproval = proposal;
    emit m_store.changed();
}

void AssistantChatApprovals::proposeSummarizeAttachment(const QUuid& attachmentID)
{
    QM_EXPECT_MAIN_THREAD();
    proposeAttachmentJob(attachmentID, AssistantToolKind::summarizeAttachment, std::nullopt);
}

void AssistantChatApprovals::proposeTranslateAttachment(const QUuid& attachmentID,
                                                        const std::optional<QString>& targetLanguage)
{
    QM_EXPECT_MAIN_THREAD();
    proposeAttachmentJob(attachmentID, AssistantToolKind::translateAttachment, targetLanguage);
}

void AssistantChatApprovals::approvePendingApproval()
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_pendingApproval)
        return;
    // Copied because the reset below destroys the original, and slots run by `changed` may alter
    // the member.
    const AssistantToolProposal proposal = *m_pendingApproval;
    m_pendingApproval.reset();
    emit m_store.changed();
    switch (proposal.kind) {
    case AssistantToolKind::agentAction:
        resumeAgentApproval(true);
        return;
    case AssistantToolKind::summarizeAttachment:
    case AssistantToolKind::translateAttachment: {
        // Looked up again because the attachment may have gone since the proposal was made; the
        // approval then ends without a send.
        const auto& attachments = m_store.currentAttachments();
        const auto attachment = proposal.attachmentID ? attachments.find(*proposal.attachmentID) : attachments.end();
        if (attachment == attachments.end())
            return;
        const auto prompt = attachmentJobPrompt(proposal, attachment->second.attachment.displayName);
        if (!prompt)
            return;
        // An ordinary turn with that one attachment; the composer stays.
        AssistantStore::PendingSend job;
        job.text = *prompt;
        job.attachmentIDs = {attachment->first};
        job.consumeComposer = false;
        m_store.send(job);
        return;
    }
    case AssistantToolKind::readAnswerAloud:
    case AssistantToolKind::exportAnswer:
        m_store.answerActions().carryOutAnswerProposal(proposal);
        return;
    case AssistantToolKind::sendToRemoteEngine:
        // A network engine is never proposed in the chat.
        return;
    }
}

void AssistantChatApprovals::declinePendingApproval()
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_pendingApproval)
        return;
    // Read before the reset, which takes the kind with it. Only an agent step has a wait to resume
    // with false; the other kinds are simply dropped.
    const bool agentStep = m_pendingApproval->kind == AssistantToolKind::agentAction;
    m_pendingApproval.reset();
    emit m_store.changed();
    if (agentStep)
        resumeAgentApproval(false);
}

} // namespace qm
