// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/AssistantRAGCitation.h"
#include "llm/query/ConversationMessage.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace qm {

// What a language model receives for one chat: the system prompt, the
// trimmed history with the context placed in its newest user turn, the names
// of the documents or sources that gave a block, the only citations an
// answer may use, and what kind of material the prompt holds.
struct AssistantPromptPackage {
    QString system;
    std::vector<LLMQueryConversationMessage> messages;
    QStringList includedAttachmentNames;
    std::map<QString, AssistantRAGCitation> citationAllowlist;
    bool retrievalWasUsed = false;
    bool containsUntrustedContext = false;
};

} // namespace qm
