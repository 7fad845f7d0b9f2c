// SPDX-License-Identifier: GPL-3.0-or-later
// Passage retrieval: cut, rank lexically and by meaning, fuse, and select
// passages by evidence and limits. Chunks are handled by their position in the
// call's chunk list; ids are compared only to order equal scores.
#include "base/text/Graphemes.h"
#include "library/SemanticSearch.h"

#include "base/CancellationError.h"
#include "library/BackgroundPermit.h"
#include "library/DocumentIndexer.h"
#include "library/FusedRank.h"
#include "library/LexicalScoring.h"
#include "library/PassageSelection.h"
#include "library/RetrievalCandidates.h"
#include "library/SearchText.h"

#include <QSet>

#include <algorithm>
#include <thread>

namespace qm {

using passageRanking::Candidate;
using passageRanking::CandidateList;

namespace {

// Limits only the citation's snippet; the chunk stored beside it in a match keeps its full text.
constexpr int snippetCharacters = 680;
// Scoring an indexed passage costs a few lookups, so the permit is taken for
// this many passages at a time rather than for the 32 texts that are
// tokenised per batch when nothing is indexed; a batch still holds the permit
// well under a millisecond.
constexpr std::size_t indexedBatchSize = 2048;

// Documents of one call normally have distinct source ids; the warm index,
// keyed by source id, then holds exactly as many documents as were passed.
bool hasRepeatedSource(const std::vector<std::shared_ptr<const IndexedDocument>>& documents)
{
    // Stops at the first id met twice, so the set covers the full list only when the ids are
    // distinct.
    QSet<QString> seen;
    seen.reserve(static_cast<qsizetype>(documents.size()));
    for (const auto& document : documents) {
        if (seen.contains(document->document.source.id))
            return true;
        seen.insert(document->document.source.id);
    }
    return false;
}

// Every passage of the documents in order; only documents sharing a source id
// can repeat a chunk id, and a repeat keeps its first occurrence.
std::vector<IndexedChunkRef> chunkList(const std::vector<std::shared_ptr<const IndexedDocument>>& indexed,
                                       bool sourcesRepeat)
{
    // Stays empty when no source repeats, so distinct documents never pay for the id bookkeeping
    // below.
    QHash<QString, int> sourceUses;
    if (sourcesRepeat) {
        for (const auto& document : indexed)
            ++sourceUses[document->document.source.id];
    }
    std::vector<IndexedChunkRef> chunks;
    QSet<QString> repeatedIds;
    for (const auto& document : indexed) {
        // Checked per document: with sources a, b, a only the passages of the two a documents go
        // through repeatedIds, while those of b are added directly.
        const bool mayRepeat = sourcesRepeat && sourceUses.value(document->document.source.id) > 1;
        for (const IndexedChunk& chunk : document->chunks) {
            if (mayRepeat) {
                if (repeatedIds.contains(chunk.id))
                    continue;
                repeatedIds.insert(chunk.id);
            }
            // Both members are raw pointers into the indexed document, so whoever uses this list
            // must keep the shared pointers in indexed alive. retrieve does so by holding them
            // until it returns.
            chunks.push_back({document.get(), &chunk});
        }
    }
    return chunks;
}

// The result when there is nothing to rank: no matches, no characters used and not truncated.
AssistantRAGRetrieval emptyRetrieval(const QString& query)
{
    return {query, {}, AssistantRAGRetrieval::Strategy::sparseOnly, 0, false};
}

} // namespace

// An id absent from the hash yields a null pointer, which the overload below answers with nullptr.
std::shared_ptr<const IndexedDocument> SemanticSearch::warmDocument(
    const QHash<QString, std::shared_ptr<const IndexedDocument>>& warm, const AssistantRAGDocument& document,
    const QByteArray& digest)
{
    return warmDocument(warm.value(document.source.id), document, digest);
}

// Decides whether an already cut document can stand in for the one passed now. It returns the
// entry itself when the sources are equal, an adjusted copy when only other source fields differ,
// and nullptr when the document has to be cut again.
std::shared_ptr<const IndexedDocument> SemanticSearch::warmDocument(const std::shared_ptr<const IndexedDocument>& entry,
                                                                    const AssistantRAGDocument& document,
                                                                    const QByteArray& digest)
{
    // A changed display name rejects the entry outright, whereas changes to the other source
    // fields are carried over into a copy below.
    if (!entry || entry->document.source.displayName != document.source.displayName)
        return nullptr;
    // Strings sharing the same data are equal without looking at them, so the digest matters only
    // for a different string object. That lets callers try first without computing one.
    if (!entry->document.text.isSharedWith(document.text) && entry->textDigest != digest)
        return nullptr;
    if (entry->document.source == document.source)
        return entry;
    // Same passages, but the chunks must carry the source as passed now.
    auto updated = std::make_shared<IndexedDocument>(*entry);
    // The change is made on a copy because entries are shared as const with the warm index, the
    // postings and other calls that may still be reading them.
    updated->document.source = document.source;
    return updated;
}

// Returns one entry per document in the order passed, reusing warm entries where possible and
// cutting the rest. sourcesRepeat is an output: it tells retrieve whether the postings can be
// used. With the warm index enabled, the documents of this call then replace its contents.
std::vector<std::shared_ptr<const IndexedDocument>> SemanticSearch::indexDocuments(
    const std::vector<AssistantRAGDocument>& documents, bool& sourcesRepeat, std::stop_token token)
{
    std::vector<std::shared_ptr<const IndexedDocument>> indexed;
    indexed.reserve(documents.size());
    bool warmEnabled = false;
    QHash<QString, std::shared_ptr<const IndexedDocument>> warm;
    // The documents of the last warm call, in order: a caller usually passes
    // the same list again, so each document is first looked for at its place.
    std::vector<std::shared_ptr<const IndexedDocument>> previous;
    {
        // Takes a snapshot under the lock and works on it without the lock. The copied hash shares
        // its data until written to, and its shared pointers keep entries alive even if another
        // call replaces m_warmIndex meanwhile.
        const std::lock_guard guard(m_mutex);
        warmEnabled = m_warmIndexEnabled;
        warm = m_warmIndex;
        if (m_postings)
            previous = m_postings->documents();
    }
    // Starts true only if the counts of documents, previous documents and warm entries agree.
    // Equal counts also guard the access to previous[position] further down, because a false value
    // short-circuits that comparison.
    bool sameAsPrevious = previous.size() == documents.size() && warm.size() == static_cast<qsizetype>(previous.size());
    for (std::size_t position = 0; position < documents.size(); ++position) {
        throwIfCancelled(token);
        const AssistantRAGDocument& document = documents[position];
        std::shared_ptr<const IndexedDocument> entry;
        QByteArray digest;
        if (warmEnabled) {
            // Most calls pass the very same text object again; only a different
            // one needs its digest compared.
            if (position < previous.size() && previous[position]->document.source.id == document.source.id)
                entry = warmDocument(previous[position], document, {});
            // Finds documents that moved within the list, which the lookup by position misses.
            if (!entry)
                entry = warmDocument(warm, document, {});
            // Only when neither lookup finds shared text is the digest computed. It is then also
            // stored with the document if that has to be cut, so that later calls can compare
            // against it.
            if (!entry) {
                digest = documentIndexing::textDigest(document.text);
                entry = warmDocument(warm, document, digest);
            }
        }
        if (!entry) {
            // Cutting runs under the background permit, taken per document, so other holders of
            // the permit can get in between two documents.
            runWithBackgroundPermit(m_coordinator, token, [&] {
                entry = std::make_shared<const IndexedDocument>(
                    documentIndexing::index(document, digest, m_vocabulary));
            });
            ++m_documentsCut;
        }
        // Compares pointers, not contents: a copy made for a changed source counts as a change,
        // and the warm index is then replaced so that it holds that copy.
        sameAsPrevious = sameAsPrevious && entry == previous[position];
        indexed.push_back(std::move(entry));
        if (position % 4 == 0)
            std::this_thread::yield();
    }
    // Without the warm index nothing is stored, so there is no map whose size would reveal repeats
    // and they are looked for directly.
    if (!warmEnabled) {
        sourcesRepeat = hasRepeatedSource(indexed);
        return indexed;
    }
    // The warm index already holds exactly these entries, so neither it nor the postings need
    // touching.
    if (sameAsPrevious) {
        sourcesRepeat = false; // the warm index holds one document per source id
        return indexed;
    }
    // Documents no longer passed are dropped.
    QHash<QString, std::shared_ptr<const IndexedDocument>> kept;
    kept.reserve(static_cast<qsizetype>(indexed.size()));
    for (const auto& entry : indexed)
        kept.insert(entry->document.source.id, entry);
    // Inserting a repeated id replaces the earlier entry, so the map ends up smaller than the
    // list: sources a, b, a leave 2 entries for 3 documents, and 2 != 3 reports the repeat.
    sourcesRepeat = kept.size() != static_cast<qsizetype>(indexed.size());
    const std::lock_guard guard(m_mutex);
    m_warmIndex = std::move(kept);
    // The inverted index must describe the warm documents or none.
    if (sourcesRepeat)
        m_postings.reset();
    return indexed;
}

// Scores the passages through the inverted index. A query word the vocabulary does not know keeps
// its place as an empty optional. The result is indexed by passage position, as retrieve reads it
// next to postings.passages().
std::vector<double> SemanticSearch::indexedLexicalScores(const QString& query, const LexicalPostings& postings,
                                                         std::stop_token token)
{
    std::vector<std::optional<int>> termIds;
    for (const QString& term : bm25::queryTokens(query))
        termIds.push_back(m_vocabulary.findToken(term));
    std::vector<double> scores;
    runWithBackgroundPermit(m_coordinator, token, [&] { scores = postings.scores(termIds, token); });
    return scores;
}

// BM25 scores computed directly from the chunks, for calls without postings. It takes two passes
// because the inverse document frequency and the average length depend on all chunks and must be
// complete before the first score. The result has one entry per chunk, 0 where no query term
// occurs.
std::vector<double> SemanticSearch::lexicalScores(const QString& query, const std::vector<ChunkRef>& chunks,
                                                  std::stop_token token)
{
    std::vector<double> scores(chunks.size(), 0.0);
    const QStringList terms = bm25::queryTokens(query);
    // Returning early for no chunks also keeps the division by n below from dividing by zero.
    if (terms.isEmpty() || chunks.empty())
        return scores;
    std::vector<std::optional<int>> termIds;
    for (const QString& term : terms)
        termIds.push_back(m_vocabulary.findToken(term));
    // Needs the pairs sorted by token id. Searching for (7, 0) lands on (7, 3) if token 7 occurs
    // three times and gives 3; if it lands on (9, 1) instead, token 7 is absent and the result is
    // 0.
    auto countOf = [](const std::vector<std::pair<int, int>>& counts, int id) {
        const auto it = std::lower_bound(counts.begin(), counts.end(), std::pair(id, 0));
        return it != counts.end() && it->first == id ? it->second : 0;
    };
    // Runs perChunk for each index in order and takes the permit anew per batch: 5000 chunks make
    // batches of 2048, 2048 and 904. Cancellation is checked at each chunk, so a batch can end
    // early by exception.
    auto inBatches = [&](const auto& perChunk) {
        for (std::size_t begin = 0; begin < chunks.size(); begin += indexedBatchSize) {
            const std::size_t end = std::min(chunks.size(), begin + indexedBatchSize);
            runWithBackgroundPermit(m_coordinator, token, [&] {
                for (std::size_t index = begin; index < end; ++index) {
                    throwIfCancelled(token);
                    perChunk(index);
                }
            });
        }
    };

    std::vector<qsizetype> documentFrequency(terms.size(), 0);
    double totalLength = 0;
    inBatches([&](std::size_t index) {
        const IndexedChunk& chunk = *chunks[index].chunk;
        totalLength += static_cast<double>(chunk.tokenCount);
        for (std::size_t term = 0; term < termIds.size(); ++term) {
            // Counts chunks containing the term, not occurrences: a chunk with the word five times
            // adds 1. Title words are left out here although they raise the frequency in the
            // second pass.
            if (termIds[term] && countOf(chunk.tokenCounts, *termIds[term]) > 0)
                ++documentFrequency[term];
        }
    });
    const auto n = static_cast<qsizetype>(chunks.size());
    // The lower bound of 1 keeps the average usable as a divisor when the chunks hold no tokens at
    // all.
    const double averageLength = std::max(totalLength / static_cast<double>(n), 1.0);
    inBatches([&](std::size_t index) {
        const IndexedChunk& chunk = *chunks[index].chunk;
        double score = 0;
        for (std::size_t term = 0; term < termIds.size(); ++term) {
            if (!termIds[term])
                continue;
            // Title occurrences count bm25::titleWeight times: a term twice in the passage and
            // once in the title has frequency 2 + titleWeight. Each passage of a document gets the
            // same title share, so one can score by its title alone.
            const double frequency = countOf(chunk.tokenCounts, *termIds[term])
                + bm25::titleWeight * countOf(chunks[index].document->titleCounts, *termIds[term]);
            if (frequency == 0)
                continue;
            const double idf = bm25::inverseDocumentFrequency(n, documentFrequency[term]);
            score += bm25::termScore(frequency, idf, static_cast<double>(chunk.tokenCount), averageLength);
        }
        scores[index] = score;
    });
    return scores;
}

// Returns postings that describe exactly these documents, reusing the stored ones if they cover
// the list. nullptr means the warm index is off, and retrieve then builds its own chunk list.
std::shared_ptr<const LexicalPostings> SemanticSearch::postingsFor(
    const std::vector<std::shared_ptr<const IndexedDocument>>& documents, std::stop_token token)
{
    {
        const std::lock_guard guard(m_mutex);
        if (!m_warmIndexEnabled)
            return nullptr;
        if (m_postings && m_postings->covers(documents))
            return m_postings;
    }
    std::shared_ptr<const LexicalPostings> built;
    // Built without holding m_mutex, so other calls are not blocked meanwhile. Two calls may each
    // build postings; the last one stored stays in m_postings, but each caller gets the one
    // matching its own documents.
    runWithBackgroundPermit(m_coordinator, token, [&] { built = std::make_shared<const LexicalPostings>(documents); });
    const std::lock_guard guard(m_mutex);
    m_postings = built;
    return built;
}

// The entry point for callers other than the library search: passing false makes denseChunkScores
// go through scoreChunks instead of the stored library vectors.
AssistantRAGRetrieval SemanticSearch::retrieveChunks(const QString& query,
                                                     const std::vector<AssistantRAGDocument>& documents,
                                                     int maximumMatches, int maximumPerDocument, int characterBudget,
                                                     std::stop_token token)
{
    return retrieve(query, documents, maximumMatches, maximumPerDocument, characterBudget, false, token);
}

// Returns pairs of chunk position and similarity. The list may be empty, and retrieve then ranks
// by words alone.
std::vector<std::pair<std::size_t, double>> SemanticSearch::denseChunkScores(const QString& query,
                                                                            const std::vector<ChunkRef>& chunks,
                                                                            bool fromLibraryVectors,
                                                                            MeaningThresholds& thresholds,
                                                                            std::stop_token token)
{
    // Leaves before thresholds is written, so the caller's default values stay in force.
    if (deviceConditions().discouragesHeavyWork())
        return {};
    const std::vector<DenseRuntime> runtimes = denseRuntimes(query, token);
    // Set before scoring because the selection in retrieve needs the thresholds belonging to the
    // same runtimes as the scores.
    thresholds = meaningThresholds(runtimes);
    if (fromLibraryVectors && m_libraryVectors) {
        // A stored vector is looked up by item id, display name and chunk id. The name and the
        // chunk id are passed as pointers into the indexed document, which the caller keeps alive;
        // a source without a resource id is looked up under the null id.
        return storedDenseScores(runtimes, chunks.size(), [&chunks](std::size_t index) {
            const AssistantRAGSource& source = chunks[index].document->document.source;
            return LibraryVectors::PassageName{source.resourceID.value_or(QUuid()), &source.displayName,
                                               &chunks[index].chunk->id};
        }, token);
    }
    return scoreChunks(runtimes, chunks.size(),
                       [&chunks](std::size_t index) { return chunks[index].document->chunk(*chunks[index].chunk); },
                       token);
}

// Runs the whole search: index the documents, score the passages by words and by meaning, merge
// both rankings, then pick passages in that order until a limit is reached. Cancellation leaves as
// an exception. The vectors lexical and denseOf and the candidates' chunk numbers all index the
// same chunks list, so that list must not change or be reordered on the way.
AssistantRAGRetrieval SemanticSearch::retrieve(const QString& query, const std::vector<AssistantRAGDocument>& documents,
                                               int maximumMatches, int maximumPerDocument, int characterBudget,
                                               bool fromLibraryVectors, std::stop_token token)
{
    throwIfCancelled(token);
    const QString trimmed = query.trimmed();
    if (graphemeCount(trimmed) < 2 || documents.empty())
        return emptyRetrieval(trimmed);

    bool anyRepeatedSource = false;
    const auto indexed = indexDocuments(documents, anyRepeatedSource, token);
    // The inverted index numbers passages exactly as the chunk list does, so
    // warm calls take both from it; a repeated document (ids unique except
    // when one document is passed twice: the first occurrence is kept) or a
    // cold call builds the list here.
    const auto postings = anyRepeatedSource ? nullptr : postingsFor(indexed, token);
    // Declared outside the branch because chunks may refer to it until the end of the function.
    std::vector<ChunkRef> ownChunks;
    if (!postings)
        ownChunks = chunkList(indexed, anyRepeatedSource);
    const std::vector<ChunkRef>& chunks = postings ? postings->passages() : ownChunks;
    // Documents can be present and still yield no passage.
    if (chunks.empty())
        return emptyRetrieval(trimmed);
    const auto idOf = [&chunks](std::size_t index) -> const QString& { return chunks[index].chunk->id; };

    const std::vector<double> lexical = postings ? indexedLexicalScores(trimmed, *postings, token)
                                                 : lexicalScores(trimmed, chunks, token);
    std::vector<std::pair<std::size_t, double>> lexicalScored;
    // Passages scoring 0 get no place in the word ranking; they can still become candidates
    // through the ranking by meaning.
    for (std::size_t index = 0; index < chunks.size(); ++index) {
        if (lexical[index] > 0)
            lexicalScored.emplace_back(index, lexical[index]);
    }

    throwIfCancelled(token);
    MeaningThresholds thresholds;
    const std::vector<std::pair<std::size_t, double>> dense =
        denseChunkScores(trimmed, chunks, fromLibraryVectors, thresholds, token);
    // Spreads the pairs out by position so that a chunk's similarity can be read directly: with 4
    // chunks and the single pair (2, 0.6), only denseOf[2] holds a value. An empty optional means
    // no similarity is known, which differs from a similarity of 0.
    std::vector<std::optional<double>> denseOf(chunks.size());
    for (const auto& [index, score] : dense)
        denseOf[index] = score;
    const auto strategy = dense.empty() ? AssistantRAGRetrieval::Strategy::sparseOnly
                                        : AssistantRAGRetrieval::Strategy::hybrid;
    throwIfCancelled(token);

    using Candidates = CandidateList<decltype(idOf)>;
    // Without dense scores the candidates are the word ranking itself; otherwise both rankings are
    // fused. lexicalScored is moved from in either case and must not be read afterwards, while
    // lexical stays intact for the selection below.
    Candidates candidates = dense.empty()
        ? Candidates(std::move(lexicalScored), idOf)
        : Candidates(passageRanking::fuse(passageRanking::rankingOf(std::move(lexicalScored), idOf),
                                          passageRanking::rankingOf(dense, idOf), chunks.size(), idOf),
                     idOf);
    PassageSelection selection(trimmed, dense, maximumMatches, maximumPerDocument, characterBudget, m_vocabulary,
                               thresholds);
    AssistantRAGRetrieval retrieval{trimmed, {}, strategy, 0, false};
    // Walks the candidates from the best down. A refused passage does not end the loop, since a
    // later one may still be accepted; only acceptsNothing or isFull does.
    for (std::size_t position = 0; position < candidates.size() && !selection.acceptsNothing(); ++position) {
        throwIfCancelled(token);
        const Candidate candidate = candidates.at(position);
        const ChunkRef& ref = chunks[candidate.chunk];
        if (!selection.accepts(ref, lexical[candidate.chunk], denseOf[candidate.chunk]))
            continue;
        // Must follow each acceptance, because the selection's limits and charactersUsed depend on
        // what it was told was taken.
        selection.take(ref);
        // The full chunk is put together only for accepted passages; until here the ranking works
        // with positions and references.
        AssistantRAGChunk chunk = ref.document->chunk(*ref.chunk);
        AssistantRAGCitation citation = AssistantRAGCitation::make(chunk, makeSnippet(chunk.text, snippetCharacters));
        retrieval.matches.push_back({std::move(chunk), std::move(citation), candidate.score, candidate.sparseRank,
                                     candidate.denseRank});
        if (selection.isFull())
            break;
    }
    retrieval.contextCharacterCount = selection.charactersUsed();
    // True whenever a candidate was left out, for whatever reason: 10 candidates and 3 matches
    // count as truncated even if the other 7 were refused for weak evidence. With no candidates, 0
    // < 0 gives false.
    retrieval.wasTruncated = retrieval.matches.size() < candidates.size();

    // The embedding cache is trimmed before it is saved. Calls that return early or are cancelled
    // do not get here.
    trimCache(EmbeddingCache::defaultMaximumEntries, false);
    saveCacheIfDirty();
    return retrieval;
}

} // namespace qm
