// SPDX-License-Identifier: GPL-3.0-or-later
// Library search: library items as retrieval documents, one passage per item.
#include "library/SemanticSearch.h"

#include "base/CancellationError.h"
#include "library/SearchText.h"
#include "library/StableIdentifier.h"

#include <QSet>

namespace qm {
namespace {

constexpr int libraryMatches = 8;
constexpr int libraryPassagesPerItem = 1;
constexpr int libraryCharacterBudget = 18000;
constexpr int librarySnippetCharacters = 420;

AssistantRAGDocument libraryDocument(const LibrarySearchInput& item)
{
    const QString itemText = item.id.toString(QUuid::WithoutBraces).toUpper();
    AssistantRAGSource source;
    source.id = makeStableIdentifier(QStringLiteral("src"), {itemText, QString()});
    source.displayName = item.title;
    source.kind = AssistantRAGSource::Kind::libraryItem;
    source.resourceID = item.id;
    source.externalID = itemText;
    return {std::move(source), item.text};
}

std::vector<LibrarySearchInput> inputsOf(const std::vector<HistoryItem>& items)
{
    std::vector<LibrarySearchInput> inputs;
    inputs.reserve(items.size());
    for (const HistoryItem& item : items)
        inputs.push_back(LibrarySearchInput::of(item));
    return inputs;
}

std::vector<QUuid> itemIdsOf(const std::vector<RankedMatch>& matches)
{
    std::vector<QUuid> ids;
    ids.reserve(matches.size());
    for (const RankedMatch& match : matches)
        ids.push_back(match.itemID);
    return ids;
}

} // namespace

std::optional<std::vector<RankedMatch>> SemanticSearch::rankedMatches(const QString& query,
                                                                      const std::vector<LibrarySearchInput>& items,
                                                                      std::stop_token token)
{
    const QString trimmed = query.trimmed();
    if (graphemeCount(trimmed) < 2 || items.empty())
        return std::nullopt;
    std::vector<AssistantRAGDocument> documents;
    documents.reserve(items.size());
    QHash<QString, QUuid> itemBySource;
    QSet<QUuid> seenItems;
    for (const LibrarySearchInput& item : items) {
        if (seenItems.contains(item.id))
            continue;
        seenItems.insert(item.id);
        documents.push_back(libraryDocument(item));
        itemBySource.insert(documents.back().source.id, item.id);
    }
    AssistantRAGRetrieval retrieval;
    try {
        retrieval = retrieveChunks(trimmed, documents, libraryMatches, libraryPassagesPerItem, libraryCharacterBudget,
                                   token);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::vector<RankedMatch> matches;
    for (const AssistantRAGRetrievedChunk& match : retrieval.matches) {
        const auto item = itemBySource.constFind(match.chunk.source.id);
        if (item == itemBySource.cend())
            continue;
        matches.push_back({*item, match.score, match.chunk.location.chunkIndex,
                           makeSnippet(match.chunk.text, librarySnippetCharacters)});
    }
    return matches;
}

std::optional<std::vector<QUuid>> SemanticSearch::search(const QString& query,
                                                         const std::vector<LibrarySearchInput>& items,
                                                         std::stop_token token)
{
    const auto matches = rankedMatches(query, items, token);
    return matches ? std::optional(itemIdsOf(*matches)) : std::nullopt;
}

std::optional<std::vector<RankedMatch>> SemanticSearch::rankedMatches(const QString& query,
                                                                      const std::vector<HistoryItem>& items,
                                                                      std::stop_token token)
{
    return rankedMatches(query, inputsOf(items), token);
}

std::optional<std::vector<QUuid>> SemanticSearch::search(const QString& query, const std::vector<HistoryItem>& items,
                                                         std::stop_token token)
{
    return search(query, inputsOf(items), token);
}

} // namespace qm
