// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantAttachmentContext.h"
#include "assistant/AssistantMessage.h"
#include "assistant/AssistantToolProposal.h"
#include "base/OneShot.h"

#include <QUuid>

#include <map>
#include <vector>

namespace qm {

class AssistantRepository;

// What the agent loop needs of the chat store it extends (the store
// implements it; tests use a fake). Unless said otherwise a call comes on the
// main thread, where the store's state lives.
class AssistantAgentHost {
public:
    virtual ~AssistantAgentHost() = default;

    // The selected chat's messages in order, the placeholder answer included.
    virtual std::vector<AssistantMessage> messages() = 0;
    // The chat's attachments with their text, by attachment id.
    virtual std::map<QUuid, AssistantAttachmentContext> attachments() = 0;
    // The chat store on disk; the agent asks it for image files from its worker.
    virtual AssistantRepository& repository() = 0;
    // Shows the approval card for `proposal` and returns the wait the card's
    // answer ends: true approved, false refused, CancellationError stopped.
    // The store keeps the one-shot in its AgentApprovalContinuation.
    virtual OneShot<bool> requestAgentApproval(const AssistantToolProposal& proposal) = 0;
    // Stores a tool message of the chat and, once stored, publishes it in
    // `messages`. Called from the agent's worker; blocks until both are done;
    // throws the repository's error.
    virtual void appendAgentToolMessage(const AssistantMessage& message) = 0;
};

} // namespace qm
