// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/chat/AttachmentRetrieval.h"

#include "library/SemanticSearch.h"

namespace qm {

namespace {

// Binds the library search to fixed limits and returns it as a callable, so a caller gives only
// the query, the documents and a stop token.
constexpr int maximumPassages = 8;
constexpr int maximumPerAttachment = 3;
constexpr int characterBudget = 20000;

} // namespace

AgentConversationAssembly::Retrieve attachmentRetrieval(SemanticSearch& search)
{
    // The callable holds a reference to the search, not a copy.
    return [&search](const QString& query, const std::vector<AssistantRAGDocument>& documents, std::stop_token token) {
        return search.retrieveChunks(query, documents, maximumPassages, maximumPerAttachment, characterBudget,
                                     std::move(token));
    };
}

} // namespace qm
