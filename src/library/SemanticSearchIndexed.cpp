// SPDX-License-Identifier: GPL-3.0-or-later
// Library search from the library index: the lexical ranking and the evidence
// rules over the postings the index keeps, so that no item text is cut or
// counted for a query; only the texts of the passages returned are read.
#include "base/text/Graphemes.h"
#include "library/SemanticSearch.h"

#include "base/CancellationError.h"
#include "library/BackgroundPermit.h"
#include "library/IndexedLibraryPassages.h"
#include "library/LexicalScoring.h"
#include "library/LibrarySource.h"
#include "library/internal/LibrarySearchLimits.h"
#include "library/PassageSelection.h"
#include "library/RetrievalCandidates.h"
#include "library/SearchText.h"

#include <QSet>

#include <algorithm>
#include <deque>

namespace qm {
namespace {

using library::libraryCharacterBudget;
using library::libraryMatches;
using library::libraryPassagesPerItem;
using library::librarySnippetCharacters;

// Ends the read of the index however the search leaves.
class Reading {
public:
    explicit Reading(LibraryIndex& index)
        : m_index(index)
        , m_begun(index.beginReading())
    {
    }
    ~Reading()
    {
        if (m_begun)
            m_index.endReading();
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    bool begun() const { return m_begun; }

private:
    LibraryIndex& m_index;
    bool m_begun;
};

// The items searched, each once, in their order: a repeated id keeps its first item.
std::vector<IndexedLibraryPassages::Item> distinctItems(const std::vector<LibrarySearchInput>& items)
{
    std::vector<IndexedLibraryPassages::Item> distinct;
    distinct.reserve(items.size());
    QSet<QUuid> seen;
    seen.reserve(static_cast<qsizetype>(items.size()));
    for (const LibrarySearchInput& item : items) {
        if (seen.contains(item.id))
            continue;
        seen.insert(item.id);
        distinct.push_back({item.id, item.title});
    }
    return distinct;
}

// Whether the items are these distinct ones: a caller mostly passes the same list again.
bool sameItems(const std::vector<IndexedLibraryPassages::Item>& distinct, const std::vector<LibrarySearchInput>& items)
{
    return distinct.size() == items.size()
        && std::equal(distinct.begin(), distinct.end(), items.begin(), [](const auto& kept, const auto& item) {
               return kept.id == item.id && kept.title == item.title;
           });
}

} // namespace

// Declared before the read it outlives.
struct SemanticSearch::ForgetOnFailure {
    IndexReading& reading;
    const bool& failed;
    ~ForgetOnFailure()
    {
        if (failed)
            reading = {};
    }
};

std::optional<std::vector<RankedMatch>> SemanticSearch::rankedMatches(const QString& query,
                                                                      const std::vector<LibrarySearchInput>& items,
                                                                      const QString& indexFile, std::stop_token token)
{
    const QString trimmed = query.trimmed();
    if (graphemeCount(trimmed) < 2 || items.empty())
        return std::nullopt;
    if (!indexFile.isEmpty()) {
        try {
            if (auto matches = indexedMatches(trimmed, items, indexFile, token)) {
                ++m_indexedSearches;
                return matches;
            }
        } catch (...) {
            // Cancellation or any failure: the search did not run.
            return std::nullopt;
        }
    }
    return rankedMatches(query, items, token);
}

std::optional<std::vector<QUuid>> SemanticSearch::search(const QString& query,
                                                         const std::vector<LibrarySearchInput>& items,
                                                         const QString& indexFile, std::stop_token token)
{
    const auto matches = rankedMatches(query, items, indexFile, token);
    return matches ? std::optional(rankedItemIds(*matches)) : std::nullopt;
}

std::optional<std::vector<RankedMatch>> SemanticSearch::indexedMatches(const QString& trimmed,
                                                                       const std::vector<LibrarySearchInput>& items,
                                                                       const QString& indexFile, std::stop_token token)
{
    throwIfCancelled(token);
    // The ranking by meaning scores every passage, whose texts the index
    // gives one item at a time: nothing is cut.
    std::vector<DenseRuntime> runtimes;
    if (!deviceConditions().discouragesHeavyWork())
        runtimes = denseRuntimes(trimmed, token);
    const std::lock_guard guard(m_indexMutex);
    IndexReading& reading = m_indexReading;
    const auto stamp = LibraryIndex::stampOf(indexFile);
    if (!stamp)
        return std::nullopt;
    // A database made again is another file: the connection goes with the old one.
    if (!reading.index || reading.file != indexFile || reading.inode != stamp->inode || reading.device != stamp->device) {
        reading = {};
        reading.index = LibraryIndex::openExisting(indexFile, false);
        if (!reading.index)
            return std::nullopt;
        reading.file = indexFile;
        reading.inode = stamp->inode;
        reading.device = stamp->device;
    }
    LibraryIndex* index = reading.index.get();
    // A failed read forgets the connection, once the read has ended.
    bool failed = false;
    const ForgetOnFailure forget{reading, failed};
    const Reading read(*index);
    const qint64 version = index->dataVersion();
    if (!read.begun() || version < 0) {
        failed = true;
        return std::nullopt;
    }
    std::optional<std::vector<double>> lexical;
    runWithBackgroundPermit(m_coordinator, token, [&] {
        if (!reading.passages || reading.dataVersion != version || !sameItems(reading.items, items)) {
            reading.items = distinctItems(items);
            reading.passages = IndexedLibraryPassages::of(*index, reading.items);
            reading.dataVersion = version;
        }
        if (reading.passages)
            lexical = reading.passages->scores(*index, bm25::queryTokens(trimmed), token);
    });
    if (!lexical) {
        failed = true;
        return std::nullopt;
    }
    const IndexedLibraryPassages* passages = &*reading.passages;
    if (passages->passageCount() == 0)
        return std::vector<RankedMatch>{};

    // The evidence rules count the query's significant terms a passage
    // shares by their numbers in the vocabulary: the query's own are numbered
    // here, as cutting the items would have numbered those the items hold.
    m_vocabulary.significantIds(m_vocabulary.tokenIds(tokenize(trimmed)));
    const QSet<QString> queryTermSet = queryTerms(trimmed);
    // The texts of the items whose passages the selection looks at.
    QHash<qint64, QString> texts;
    const auto textOf = [&](const LibraryIndex::Document& kept) -> const QString* {
        auto found = texts.find(kept.key);
        if (found == texts.end()) {
            auto text = index->textOf(kept.path);
            if (!text)
                return nullptr;
            found = texts.insert(kept.key, std::move(*text));
        }
        return &*found;
    };

    const auto idOf = [&passages](std::size_t position) -> const QString& { return passages->passage(position).chunkId; };
    std::vector<std::pair<std::size_t, double>> lexicalScored;
    for (std::size_t position = 0; position < lexical->size(); ++position) {
        if ((*lexical)[position] > 0)
            lexicalScored.emplace_back(position, (*lexical)[position]);
    }
    std::optional<std::vector<std::pair<std::size_t, double>>> dense;
    if (runtimes.empty()) {
        dense.emplace();
    } else if (m_libraryVectors) {
        dense = storedDenseScores(runtimes, passages->passageCount(), [passages](std::size_t position) {
            const LibraryIndex::Document& kept = passages->documentOf(position);
            return LibraryVectors::PassageName{kept.item, &kept.title, &passages->passage(position).chunkId};
        }, token);
    } else {
        dense = indexedDenseScores(runtimes, *index, *passages, token);
    }
    if (!dense) {
        failed = true;
        return std::nullopt;
    }
    std::vector<std::optional<double>> denseOf(passages->passageCount());
    for (const auto& [position, score] : *dense)
        denseOf[position] = score;
    using Candidates = passageRanking::CandidateList<decltype(idOf)>;
    Candidates candidates = dense->empty()
        ? Candidates(std::move(lexicalScored), idOf)
        : Candidates(passageRanking::fuse(passageRanking::rankingOf(std::move(lexicalScored), idOf),
                                          passageRanking::rankingOf(*dense, idOf), passages->passageCount(), idOf),
                     idOf);
    PassageSelection selection(trimmed, *dense, libraryMatches, libraryPassagesPerItem, libraryCharacterBudget,
                               m_vocabulary, meaningThresholds(runtimes));
    // The passages the selection looks at, as it looks at cut documents.
    std::deque<IndexedDocument> documents;
    std::deque<IndexedChunk> chunks;
    QHash<qsizetype, const IndexedDocument*> documentOf;
    const auto refOf = [&](std::size_t position) {
        const LibraryIndex::Document& kept = passages->documentOf(position);
        const IndexedDocument*& document = documentOf[kept.key];
        if (!document) {
            IndexedDocument& made = documents.emplace_back();
            made.document.source = librarySource(kept.item, libraryIdentifiers(kept.item), kept.title);
            document = &made;
        }
        const library::ItemPassage& passage = passages->passage(position);
        IndexedChunk& chunk = chunks.emplace_back();
        chunk.id = passage.chunkId;
        chunk.location = {passage.index, passage.start, passage.end, std::nullopt, std::nullopt, std::nullopt};
        chunk.characterCount = passage.characters;
        chunk.tokenCount = passage.tokens;
        // Only the query's terms count, so only those the passage or its
        // title holds are numbered (a token is one word: one term at most).
        const QString* text = textOf(kept);
        if (!text)
            return std::optional<IndexedChunkRef>();
        for (const QString& word : tokenize(text->mid(passage.start, passage.end - passage.start)) + tokenize(kept.title)) {
            const QSet<QString> term = queryTerms(word);
            if (!term.isEmpty() && queryTermSet.contains(*term.cbegin())) {
                if (const auto id = m_vocabulary.findSignificant(*term.cbegin()))
                    chunk.significantTerms.push_back(*id);
            }
        }
        std::sort(chunk.significantTerms.begin(), chunk.significantTerms.end());
        chunk.significantTerms.erase(std::unique(chunk.significantTerms.begin(), chunk.significantTerms.end()),
                                     chunk.significantTerms.end());
        return std::optional(IndexedChunkRef{document, &chunk});
    };

    std::vector<RankedMatch> matches;
    QHash<qint64, int> passagesTaken;
    for (std::size_t position = 0; position < candidates.size() && !selection.acceptsNothing(); ++position) {
        throwIfCancelled(token);
        const passageRanking::Candidate candidate = candidates.at(position);
        // An item that gave its passage already gives no other: known
        // without reading the passage's text.
        if (passagesTaken.value(passages->documentOf(candidate.chunk).key) >= libraryPassagesPerItem)
            continue;
        const std::optional<IndexedChunkRef> ref = refOf(candidate.chunk);
        if (!ref) {
            failed = true;
            return std::nullopt;
        }
        if (!selection.accepts(*ref, (*lexical)[candidate.chunk], denseOf[candidate.chunk]))
            continue;
        selection.take(*ref);
        ++passagesTaken[passages->documentOf(candidate.chunk).key];
        const LibraryIndex::Document& kept = passages->documentOf(candidate.chunk);
        const QString* text = textOf(kept);
        const library::ItemPassage& passage = passages->passage(candidate.chunk);
        matches.push_back({kept.item, candidate.score, passage.index,
                           makeSnippet(text->mid(passage.start, passage.end - passage.start), librarySnippetCharacters)});
        if (selection.isFull())
            break;
    }
    if (!runtimes.empty()) {
        trimCache(EmbeddingCache::defaultMaximumEntries, false);
        saveCacheIfDirty();
    }
    return matches;
}

// The meaning scores of every passage, as the retrieval scores the passages
// of cut items: the passages are visited in order, so only the text of the
// item being scored is held. None when a text cannot be read.
std::optional<std::vector<std::pair<std::size_t, double>>> SemanticSearch::indexedDenseScores(
    const std::vector<DenseRuntime>& runtimes, LibraryIndex& index, const IndexedLibraryPassages& passages,
    std::stop_token token)
{
    qint64 heldKey = -1;
    QString held;
    AssistantRAGSource source;
    bool unreadable = false;
    auto scored = scoreChunks(runtimes, passages.passageCount(), [&](std::size_t position) {
        const LibraryIndex::Document& kept = passages.documentOf(position);
        if (kept.key != heldKey && !unreadable) {
            auto text = index.textOf(kept.path);
            unreadable = !text;
            held = text ? std::move(*text) : QString();
            heldKey = kept.key;
            source = librarySource(kept.item, libraryIdentifiers(kept.item), kept.title);
        }
        const library::ItemPassage& passage = passages.passage(position);
        return AssistantRAGChunk{passage.chunkId, source, held.mid(passage.start, passage.end - passage.start),
            {passage.index, passage.start, passage.end, std::nullopt, std::nullopt, std::nullopt}, std::nullopt};
    }, token);
    if (unreadable)
        return std::nullopt;
    return scored;
}

} // namespace qm
