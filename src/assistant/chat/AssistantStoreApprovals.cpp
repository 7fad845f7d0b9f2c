// SPDX-License-Identifier: GPL-3.0-or-later
// Proposals that wait for the user's yes or no, and carrying out the answer.
#include "assistant/chat/AssistantStore.h"
#include "assistant/tools/AttachmentJobPrompt.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"

namespace qm {

// Tells the user why a proposal is refused. Of the pending approvals only sendToRemoteEngine
// blocks a new one; with a summary waiting, a translation request passes and takes its place.
bool AssistantStore::canProposeAction()
{
    if (m_isGenerating) {
        setErrorMessage(localized(QStringLiteral("Finish or stop the current answer first.")));
        return false;
    }
    if (m_pendingApproval && m_pendingApproval->kind == AssistantToolKind::sendToRemoteEngine) {
        setErrorMessage(localized(QStringLiteral("Answer the pending approval first.")));
        return false;
    }
    return true;
}

// Starts no work: it only fills the single approval slot, and the job begins in
// approvePendingApproval. An unknown attachment ends the call silently and leaves an earlier
// proposal in place.
void AssistantStore::proposeAttachmentJob(const QUuid& attachmentID, AssistantToolKind kind,
                                          const std::optional<QString>& argument)
{
    if (!canProposeAction())
        return;
    const auto attachment = m_attachments.find(attachmentID);
    if (attachment == m_attachments.end())
        return;
    // Every kind other than a summary gets the translation wording, so callers should pass only
    // these two kinds.
    const bool summary = kind == AssistantToolKind::summarizeAttachment;
    AssistantToolProposal proposal;
    proposal.id = QUuid::createUuid();
    proposal.kind = kind;
    // The template is localized before the name goes in, so the lookup key stays constant:
    // "Summarize %@?" with notes.pdf becomes "Summarize notes.pdf?".
    proposal.title = formatPlaceholders(localized(summary ? QStringLiteral("Summarize %@?") : QStringLiteral("Translate %@?")),
                                        {attachment->second.attachment.displayName});
    proposal.detail = localized(summary ? QStringLiteral("This can run the local model for several minutes. It will "
                                                         "read only the locally extracted text.")
                                        : QStringLiteral("This can run the local model for several minutes. The "
                                                         "result is added to this chat and no source file is changed."));
    proposal.attachmentID = attachmentID;
    // Only a translation carries an argument, its target language, and that may be empty too.
    proposal.argument = summary ? std::nullopt : argument;
    m_pendingApproval = proposal;
    notify();
}

void AssistantStore::proposeSummarizeAttachment(const QUuid& attachmentID)
{
    QM_EXPECT_MAIN_THREAD();
    proposeAttachmentJob(attachmentID, AssistantToolKind::summarizeAttachment, std::nullopt);
}

void AssistantStore::proposeTranslateAttachment(const QUuid& attachmentID, const std::optional<QString>& targetLanguage)
{
    QM_EXPECT_MAIN_THREAD();
    proposeAttachmentJob(attachmentID, AssistantToolKind::translateAttachment, targetLanguage);
}

void AssistantStore::approvePendingApproval()
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_pendingApproval)
        return;
    // Copied because the slot is emptied before the work starts. A second approval then finds
    // nothing and cannot start the job twice.
    const AssistantToolProposal proposal = *m_pendingApproval;
    m_pendingApproval.reset();
    notify();
    switch (proposal.kind) {
    case AssistantToolKind::agentAction:
        resumeAgentApproval(true);
        return;
    case AssistantToolKind::summarizeAttachment:
    case AssistantToolKind::translateAttachment: {
        // Looked up again, since the attachment may have gone while the question was open. The
        // proposal is then used up and nothing is sent; a proposal without an attachment id ends
        // the same way.
        const auto attachment = proposal.attachmentID ? m_attachments.find(*proposal.attachmentID) : m_attachments.end();
        if (attachment == m_attachments.end())
            return;
        const auto prompt = attachmentJobPrompt(proposal, attachment->second.attachment.displayName);
        if (!prompt)
            return;
        // An ordinary turn with that one attachment; the composer stays.
        PendingSend job;
        job.text = *prompt;
        job.attachmentIDs = {attachment->first};
        job.consumeComposer = false;
        send(job);
        return;
    }
    case AssistantToolKind::readAnswerAloud:
    case AssistantToolKind::exportAnswer:
        carryOutAnswerProposal(proposal);
        return;
    case AssistantToolKind::sendToRemoteEngine:
        // A network engine is never proposed in the chat.
        return;
    }
}

void AssistantStore::declinePendingApproval()
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_pendingApproval)
        return;
    // Read before the reset, which destroys the proposal. A declined agent step must be passed on
    // as a refusal to resumeAgentApproval, while for the other kinds nothing has started yet and
    // clearing the slot is enough.
    const bool agentStep = m_pendingApproval->kind == AssistantToolKind::agentAction;
    m_pendingApproval.reset();
    notify();
    if (agentStep)
        resumeAgentApproval(false);
}

} // namespace qm
