// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/prompt/AssistantContextPromptBuilding.h"

#include "assistant/prompt/AssistantContextBuilder.h"
#include "assistant/prompt/CitationValidation.h"

namespace qm {

// Translates between the role's plain values and the assistant's own types, in both directions:
// passages become retrieved chunks with citations on the way in, and the package or check result
// is reduced to text, ids and a count on the way out. The two methods share no state. What links
// them is the list of citation ids, which the first returns and the second takes together with the
// answer text.
AssistantPromptBuilding::PromptPackage AssistantContextPromptBuilding::buildPromptPackage(
    const QString& question, const Retrieval& retrieval, int characterBudget)
{
    AssistantConversation conversation;
    conversation.title = u"Quick Ask"_qs;
    AssistantMessage message;
    message.conversationID = conversation.id;
    message.role = AssistantMessageRole::user;
    message.text = question;

    AssistantRAGRetrieval rag;
    rag.query = retrieval.query;
    rag.wasTruncated = retrieval.wasTruncated;
    // The passage's id and text are each written twice, to the chunk and to its citation, and both
    // copies have to agree.
    for (const Passage& passage : retrieval.passages) {
        AssistantRAGRetrievedChunk match;
        match.chunk.id = passage.chunkID;
        match.chunk.text = passage.text;
        match.citation.id = passage.citationID;
        match.citation.sourceID = passage.sourceID;
        match.citation.chunkID = passage.chunkID;
        match.citation.sourceName = passage.sourceName;
        match.citation.location.chunkIndex = passage.chunkIndex;
        match.citation.location.page = passage.page;
        match.citation.location.startTimeSeconds = passage.startTimeSeconds;
        match.citation.location.endTimeSeconds = passage.endTimeSeconds;
        match.citation.excerpt = passage.text;
        rag.matches.push_back(std::move(match));
    }
    const AssistantPromptPackage package =
        AssistantContextBuilder::buildPromptPackage(conversation, {message}, {}, characterBudget, {}, rag);
    PromptPackage result;
    result.system = package.system;
    // The single question is the newest user turn, so the last message is the one that carries the
    // context.
    if (!package.messages.empty())
        result.lastMessage = package.messages.back().content;
    // A std::map is walked in key order, so passages cited as "b" then "a" give the ids "a", "b".
    for (const auto& entry : package.citationAllowlist)
        result.citationAllowlist.append(entry.first);
    result.retrievalWasUsed = package.retrievalWasUsed;
    return result;
}

AssistantPromptBuilding::CitationCheck AssistantContextPromptBuilding::validateCitationMarkers(
    const QString& text, const QStringList& allowlist)
{
    // These citations hold an id and no excerpt, so the result's unsupportedClaimCount says
    // nothing useful here and is not passed on.
    CitationValidation::Allowlist entries;
    for (const QString& id : allowlist) {
        AssistantRAGCitation citation;
        citation.id = id;
        entries.emplace(id, citation);
    }
    const CitationValidation::CitationValidationResult checked =
        CitationValidation::validateCitationMarkers(text, entries);
    CitationCheck check;
    check.cleanedText = checked.text;
    for (const AssistantRAGCitation& citation : checked.citations)
        check.citedIDs.append(citation.id);
    check.rejectedIDs = checked.unknownIDs;
    // Claims come from the text as received. With only "a" allowed, "It rose [QM-CIT:a]. It fell
    // [QM-CIT:x]." counts one uncited claim and rejects "x".
    for (const QString& claim : CitationValidation::citationClaims(text)) {
        const bool cited = std::any_of(allowlist.begin(), allowlist.end(), [&](const QString& id) {
            return claim.contains(u"[QM-CIT:"_qs + id + u"]"_qs);
        });
        if (!cited)
            ++check.uncitedClaimCount;
    }
    return check;
}

} // namespace qm
