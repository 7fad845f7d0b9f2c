// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/agent/AgentConversationAssembly.h"

namespace qm {

class SemanticSearch;

// The passage retrieval a chat turn runs over the chat's attachments: the
// library's search by words and meaning, at most 8 passages, 3 from one
// attachment, within 20,000 characters. `search` outlives what it returns.
AgentConversationAssembly::Retrieve attachmentRetrieval(SemanticSearch& search);

} // namespace qm
