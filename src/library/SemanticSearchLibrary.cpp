// SPDX-License-Identifier: GPL-3.0-or-later
// Library search: library items as retrieval documents, one passage per item.
#include "base/text/Graphemes.h"
#include "library/SemanticSearch.h"

#include "base/CancellationError.h"
#include "library/SearchText.h"
#include "library/LibrarySource.h"
#include "library/internal/LibrarySearchLimits.h"

#include <QSet>

namespace qm {
namespace {

// Order and repeated ids pass through unchanged; rankedMatches drops the repeats itself.
std::vector<LibrarySearchInput> inputsOf(const std::vector<HistoryItem>& items)
{
    std::vector<LibrarySearchInput> inputs;
    inputs.reserve(items.size());
    for (const HistoryItem& item : items)
        inputs.push_back(LibrarySearchInput::of(item));
    return inputs;
}

} // namespace

// Looks an item's source identifiers up in m_librarySourceIds and computes them on a miss. The
// mutex is held for the lookup and again for the insert, but not in between, so two threads
// missing the same id both compute it and the later insert replaces the earlier one.
std::pair<QString, QString> SemanticSearch::libraryIdentifiers(const QUuid& itemId)
{
    {
        // The inner block ends this lock before the identifiers are computed, so other users of
        // m_mutex do not wait for that work. It also has to end before the second guard below
        // takes the same mutex.
        const std::lock_guard guard(m_mutex);
        if (const auto found = m_librarySourceIds.constFind(itemId); found != m_librarySourceIds.cend())
            return *found;
    }
    const std::pair<QString, QString> identifiers = librarySourceIdentifiers(itemId);
    const std::lock_guard guard(m_mutex);
    // Item ids are few next to their texts; the table is simply forgotten when it
    // grows far beyond any library.
    if (m_librarySourceIds.size() > 200000)
        m_librarySourceIds.clear();
    m_librarySourceIds.insert(itemId, identifiers);
    return identifiers;
}

// Turns each distinct item into one document, runs retrieve over them and maps the matches back to
// item ids. std::nullopt means the search did not run: query too short, no items, cancelled or
// failed. An empty vector means it ran and found nothing, so callers must keep the two apart.
std::optional<std::vector<RankedMatch>> SemanticSearch::rankedMatches(const QString& query,
                                                                      const std::vector<LibrarySearchInput>& items,
                                                                      std::stop_token token)
{
    const QString trimmed = query.trimmed();
    // The minimum counts graphemes of the trimmed query, not QChars: " a " is one grapheme and is
    // refused, and so is a single letter written with a combining accent.
    if (graphemeCount(trimmed) < 2 || items.empty())
        return std::nullopt;
    std::vector<AssistantRAGDocument> documents;
    documents.reserve(items.size());
    // Serves twice: it drops repeated items while the documents are built, and afterwards it is
    // the set of ids a match may refer to.
    QSet<QUuid> seenItems;
    seenItems.reserve(static_cast<qsizetype>(items.size()));
    for (const LibrarySearchInput& item : items) {
        // The first occurrence of an id wins, so no two documents share an item id and a later
        // title or text under the same id is ignored.
        if (seenItems.contains(item.id))
            continue;
        seenItems.insert(item.id);
        if (token.stop_requested())
            return std::nullopt;
        documents.push_back({librarySource(item.id, libraryIdentifiers(item.id), item.title), item.wholeText()});
    }
    AssistantRAGRetrieval retrieval;
    try {
        // Library items rank by the vectors embedded ahead, when there are any.
        retrieval = retrieve(trimmed, documents, library::libraryMatches, library::libraryPassagesPerItem,
                             library::libraryCharacterBudget, m_libraryVectors != nullptr, token);
    } catch (...) {
        // Cancellation or any failure inside retrieval: the search did not run.
        return std::nullopt;
    }
    std::vector<RankedMatch> matches;
    for (const AssistantRAGRetrievedChunk& match : retrieval.matches) {
        // Every document here is an item's, with the item id as its resource.
        const std::optional<QUuid>& item = match.chunk.source.resourceID;
        if (match.chunk.source.kind != AssistantRAGSource::Kind::libraryItem || !item || !seenItems.contains(*item))
            continue;
        // Matches keep the order retrieve gave them, which is the ranking that rankedItemIds
        // passes on.
        matches.push_back({*item, match.score, match.chunk.location.chunkIndex,
                           makeSnippet(match.chunk.text, library::librarySnippetCharacters)});
    }
    return matches;
}

std::optional<std::vector<QUuid>> SemanticSearch::search(const QString& query,
                                                         const std::vector<LibrarySearchInput>& items,
                                                         std::stop_token token)
{
    const auto matches = rankedMatches(query, items, token);
    // A search that did not run stays std::nullopt here instead of becoming an empty result.
    return matches ? std::optional(rankedItemIds(*matches)) : std::nullopt;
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

// Copies the ids in ranking order without removing repeats, so an id occurs as often as it has
// matches.
std::vector<QUuid> rankedItemIds(const std::vector<RankedMatch>& matches)
{
    std::vector<QUuid> ids;
    ids.reserve(matches.size());
    for (const RankedMatch& match : matches)
        ids.push_back(match.itemID);
    return ids;
}

} // namespace qm
