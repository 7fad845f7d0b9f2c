// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantAttachmentContext.h"
#include "library/AssistantRAGDocument.h"
#include "library/AssistantRAGRetrieval.h"
#include "llm/query/ConversationMessage.h"

#include <QString>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace qm {

class ListeningControl;

// What an agent turn gathers besides the chat itself: passages of the chat's
// attachments that match the question, and what listen mode hears now.
namespace AgentConversationAssembly {

// One retrieval over documents: at most 8 passages, 3 from one source, within
// 20,000 characters (the semantic search's limits). Blocks; may throw.
using Retrieve = std::function<AssistantRAGRetrieval(const QString& query,
                                                     const std::vector<AssistantRAGDocument>& documents,
                                                     std::stop_token token)>;

// The attachment as a retrievable document.
AssistantRAGDocument attachmentDocument(const AssistantAttachmentContext& context);

// None unless allowed, the trimmed question has two characters or more and
// there are attachments; a retrieval without matches is returned as it is.
// Only a cancellation is thrown on; any other failure is logged and is none.
std::optional<AssistantRAGRetrieval> retrieveAttachmentEvidence(const QString& question,
                                                                const std::vector<AssistantAttachmentContext>& contexts,
                                                                bool allowed, const Retrieve& retrieve,
                                                                std::stop_token token);

// Empty unless listen mode listens: then the live-audio block of its last
// 3,000 characters, or a note that nothing was heard yet. Main thread.
QString liveAudioContext(ListeningControl& listening);

// The text appended to the last user turn; nothing without one.
std::vector<LLMQueryConversationMessage> appendToLastUserMessage(const QString& text,
                                                                 std::vector<LLMQueryConversationMessage> messages);

} // namespace AgentConversationAssembly

} // namespace qm
