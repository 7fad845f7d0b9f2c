// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantAttachmentContext.h"
#include "assistant/AssistantConversation.h"
#include "assistant/AssistantMessage.h"
#include "assistant/prompt/AssistantPromptPackage.h"
#include "library/AssistantRAGLocation.h"
#include "library/AssistantRAGRetrieval.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

// Turns one chat into what a language model receives, within a budget of
// user-perceived characters: the system prompt of the chat's preferences and
// the fixed security rules, the history cut to its share, and the attached
// documents or retrieved sources fenced as data at the end of the newest user
// turn. Pure functions; none fails.
namespace qm::AssistantContextBuilder {

struct Shares {
    int context = 0;
    int history = 0;
};

// One block list: the text, the names that gave a block and the citations
// (attachments give none).
struct ContextBlock {
    QString text;
    QStringList names;
    std::map<QString, AssistantRAGCitation> allowlist;
};

AssistantPromptPackage buildPromptPackage(const AssistantConversation& conversation,
                                          const std::vector<AssistantMessage>& messages,
                                          const std::vector<AssistantAttachmentContext>& attachments,
                                          int requestedBudget, const QSet<QUuid>& visionAttachmentIDs,
                                          const std::optional<AssistantRAGRetrieval>& retrieval);

// The budget raised to 8,000; 55 % for context when there is any to give.
Shares budgetShares(int requestedBudget, bool hasContext);

QString systemPrompt(const AssistantConversationPreferences& preferences);
// The security and source rules, from their two leading line feeds on.
QString securityRules();

// Newest first within the share; the newest user turn is always kept (cut
// to "…" and its last characters when it does not fit), so the context has
// somewhere to go.
std::vector<AssistantMessage> trimmedHistory(const std::vector<AssistantMessage>& messages, int historyShare);
QString historyContent(const AssistantMessage& message);

ContextBlock retrievedSourcesBlock(const std::vector<AssistantRAGRetrievedChunk>& chunks, int contextShare);
ContextBlock attachmentBlock(const std::vector<AssistantAttachmentContext>& attachments, const QString& question,
                             int contextShare, const QSet<QUuid>& visionAttachmentIDs);

QStringList chunk(const QString& text, int pieceSize, int overlap);
std::optional<int> pageNumber(const QString& piece);
QStringList queryTerms(const QString& question);
QString sourceLabel(const AssistantRAGLocation& location);

} // namespace qm::AssistantContextBuilder
