// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantToolProposal.h"
#include "assistant/agent/AgentApprovalContinuation.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

class AssistantStore;

// The proposals of a chat that wait for the user's yes or no: the agent's
// steps, the store's own long jobs on an attachment and the answer actions.
// One proposal is pending at a time; the answer carries it out. Main thread.
class AssistantChatApprovals {
public:
    explicit AssistantChatApprovals(AssistantStore& store);

    const std::optional<AssistantToolProposal>& pendingApproval() const { return m_pendingApproval; }

    // The agent's step: it waits until the user answers; Stop or a chat
    // change cancels the wait.
    OneShot<bool> requestAgentApproval(const AssistantToolProposal& proposal);
    void resumeAgentApproval(bool approved);
    void cancelAgentApproval();

    void proposeSummarizeAttachment(const QUuid& attachmentID);
    void proposeTranslateAttachment(const QUuid& attachmentID, const std::optional<QString>& targetLanguage);
    void approvePendingApproval();
    void declinePendingApproval();

    // A chat change drops the proposal without answering it; Stop drops only
    // an agent step's.
    void dropPending() { m_pendingApproval.reset(); }
    void dropPendingAgentStep();

private:
    bool canProposeAction();
    void proposeAttachmentJob(const QUuid& attachmentID, AssistantToolKind kind,
                              const std::optional<QString>& argument);

    AssistantStore& m_store;
    std::optional<AssistantToolProposal> m_pendingApproval;
    AgentApprovalContinuation m_agentApprovalContinuation;
};

} // namespace qm
