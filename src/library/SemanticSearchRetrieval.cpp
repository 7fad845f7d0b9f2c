// SPDX-License-Identifier: GPL-3.0-or-later
// Passage retrieval: cut, rank lexically and by meaning, fuse, and select
// passages by evidence and limits.
#include "library/SemanticSearch.h"

#include "base/CancellationError.h"
#include "library/BackgroundPermit.h"
#include "library/DocumentIndexer.h"
#include "library/FusedRank.h"
#include "library/LexicalScoring.h"
#include "library/SearchText.h"

#include <QSet>

#include <algorithm>
#include <thread>

namespace qm {
namespace {

constexpr int snippetCharacters = 680;

struct Limits {
    int maximumMatches;
    int maximumPerDocument;
    qsizetype characterBudget;
};

// The meaning scores the evidence rules look at.
struct DenseSummary {
    std::optional<double> top;
    std::optional<double> runnerUp;
    bool single = false;
};

DenseSummary summarize(const std::vector<ScoredChunk>& dense)
{
    std::vector<double> values;
    for (const ScoredChunk& scored : dense)
        values.push_back(scored.score);
    std::sort(values.begin(), values.end(), std::greater<>());
    DenseSummary summary;
    if (!values.empty())
        summary.top = values[0];
    if (values.size() > 1)
        summary.runnerUp = values[1];
    summary.single = values.size() == 1;
    return summary;
}

bool hasMeaningSupport(std::optional<double> score, const DenseSummary& dense)
{
    if (!score || !std::isfinite(*score) || *score < 0.62 || !dense.top || *score != *dense.top)
        return false;
    return *score >= 0.76 || dense.single || !dense.runnerUp || *score - *dense.runnerUp >= 0.04;
}

// Ids ordered by score descending, equal scores by id ascending.
QStringList rankingOf(std::vector<std::pair<double, QString>> scored)
{
    std::sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(scored.size()));
    for (auto& entry : scored)
        ids.append(std::move(entry.second));
    return ids;
}

AssistantRAGRetrieval emptyRetrieval(const QString& query)
{
    return {query, {}, AssistantRAGRetrieval::Strategy::sparseOnly, 0, false};
}

} // namespace

std::shared_ptr<const IndexedDocument> SemanticSearch::warmDocument(const AssistantRAGDocument& document,
                                                                    const QByteArray& digest) const
{
    std::shared_ptr<const IndexedDocument> entry;
    {
        const std::lock_guard guard(m_mutex);
        entry = m_warmIndex.value(document.source.id);
    }
    if (!entry || entry->document.source.displayName != document.source.displayName)
        return nullptr;
    if (!entry->document.text.isSharedWith(document.text) && entry->textDigest != digest)
        return nullptr;
    if (entry->document.source == document.source)
        return entry;
    // Same passages, but the chunks must carry the source as passed now.
    auto updated = std::make_shared<IndexedDocument>(*entry);
    updated->document.source = document.source;
    return updated;
}

std::vector<std::shared_ptr<const IndexedDocument>> SemanticSearch::indexDocuments(
    const std::vector<AssistantRAGDocument>& documents, std::stop_token token)
{
    std::vector<std::shared_ptr<const IndexedDocument>> indexed;
    indexed.reserve(documents.size());
    bool warmEnabled = false;
    {
        const std::lock_guard guard(m_mutex);
        warmEnabled = m_warmIndexEnabled;
    }
    for (std::size_t position = 0; position < documents.size(); ++position) {
        throwIfCancelled(token);
        const AssistantRAGDocument& document = documents[position];
        std::shared_ptr<const IndexedDocument> entry;
        QByteArray digest;
        if (warmEnabled) {
            // Most calls pass the very same text object again; only a different
            // one needs its digest compared.
            entry = warmDocument(document, {});
            if (!entry) {
                digest = documentIndexing::textDigest(document.text);
                entry = warmDocument(document, digest);
            }
        }
        if (!entry) {
            runWithBackgroundPermit(m_coordinator, token, [&] {
                entry = std::make_shared<const IndexedDocument>(
                    documentIndexing::index(document, digest, m_vocabulary));
            });
            ++m_documentsCut;
        }
        indexed.push_back(std::move(entry));
        if (position % 4 == 0)
            std::this_thread::yield();
    }
    if (warmEnabled) {
        // Documents no longer passed are dropped.
        QHash<QString, std::shared_ptr<const IndexedDocument>> warm;
        for (const auto& entry : indexed)
            warm.insert(entry->document.source.id, entry);
        const std::lock_guard guard(m_mutex);
        m_warmIndex = std::move(warm);
    }
    return indexed;
}

std::vector<double> SemanticSearch::lexicalScores(const QString& query, const std::vector<ChunkRef>& chunks,
                                                  std::stop_token token)
{
    std::vector<double> scores(chunks.size(), 0.0);
    const QStringList terms = bm25::queryTokens(query);
    if (terms.isEmpty() || chunks.empty())
        return scores;
    std::vector<std::optional<int>> termIds;
    for (const QString& term : terms)
        termIds.push_back(m_vocabulary.findToken(term));
    auto countOf = [](const std::vector<std::pair<int, int>>& counts, int id) {
        const auto it = std::lower_bound(counts.begin(), counts.end(), std::pair(id, 0));
        return it != counts.end() && it->first == id ? it->second : 0;
    };
    auto inBatches = [&](const std::function<void(std::size_t)>& perChunk) {
        for (std::size_t begin = 0; begin < chunks.size(); begin += bm25::batchSize) {
            const std::size_t end = std::min(chunks.size(), begin + static_cast<std::size_t>(bm25::batchSize));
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
            if (termIds[term] && countOf(chunk.tokenCounts, *termIds[term]) > 0)
                ++documentFrequency[term];
        }
    });
    const auto n = static_cast<qsizetype>(chunks.size());
    const double averageLength = std::max(totalLength / static_cast<double>(n), 1.0);
    inBatches([&](std::size_t index) {
        const IndexedChunk& chunk = *chunks[index].chunk;
        double score = 0;
        for (std::size_t term = 0; term < termIds.size(); ++term) {
            if (!termIds[term])
                continue;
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

AssistantRAGRetrieval SemanticSearch::retrieveChunks(const QString& query,
                                                     const std::vector<AssistantRAGDocument>& documents,
                                                     int maximumMatches, int maximumPerDocument, int characterBudget,
                                                     std::stop_token token)
{
    throwIfCancelled(token);
    const QString trimmed = query.trimmed();
    if (graphemeCount(trimmed) < 2 || documents.empty())
        return emptyRetrieval(trimmed);

    const auto indexed = indexDocuments(documents, token);
    // Chunk ids are unique except when one document is passed twice; the first
    // occurrence is kept. Only documents sharing a source id can collide.
    QHash<QString, int> sourceUses;
    for (const auto& document : indexed)
        ++sourceUses[document->document.source.id];
    std::vector<ChunkRef> chunks;
    QHash<QString, std::size_t> chunkById;
    QSet<QString> repeatedIds;
    for (const auto& document : indexed) {
        const bool mayRepeat = sourceUses.value(document->document.source.id) > 1;
        for (const IndexedChunk& chunk : document->chunks) {
            if (mayRepeat) {
                if (repeatedIds.contains(chunk.id))
                    continue;
                repeatedIds.insert(chunk.id);
            }
            chunkById.insert(chunk.id, chunks.size());
            chunks.push_back({document.get(), &chunk});
        }
    }
    if (chunks.empty())
        return emptyRetrieval(trimmed);

    const std::vector<double> lexical = lexicalScores(trimmed, chunks, token);
    std::vector<std::pair<double, QString>> lexicalScored;
    for (std::size_t index = 0; index < chunks.size(); ++index) {
        if (lexical[index] > 0)
            lexicalScored.emplace_back(lexical[index], chunks[index].chunk->id);
    }
    const QStringList lexicalRanking = rankingOf(std::move(lexicalScored));

    throwIfCancelled(token);
    std::vector<ScoredChunk> dense;
    if (!deviceConditions().discouragesHeavyWork()) {
        const std::vector<DenseRuntime> runtimes = denseRuntimes(trimmed, token);
        dense = scoreChunks(runtimes, chunks.size(),
                            [&chunks](std::size_t index) { return chunks[index].document->chunk(*chunks[index].chunk); },
                            token);
    }
    std::vector<std::pair<double, QString>> denseScored;
    QHash<QString, double> denseById;
    for (const ScoredChunk& scored : dense) {
        denseScored.emplace_back(scored.score, scored.chunk.id);
        denseById.insert(scored.chunk.id, scored.score);
    }
    const QStringList denseRanking = rankingOf(std::move(denseScored));
    const auto strategy = denseRanking.isEmpty() ? AssistantRAGRetrieval::Strategy::sparseOnly
                                                 : AssistantRAGRetrieval::Strategy::hybrid;
    throwIfCancelled(token);

    const std::vector<FusedRank> candidates = fuseRankings(lexicalRanking, denseRanking);
    const Limits limits{std::clamp(maximumMatches, 1, 8), std::clamp(maximumPerDocument, 1, 3),
                        std::clamp<qsizetype>(characterBudget, 18000, 24000)};
    const DenseSummary denseSummary = summarize(dense);

    // Significant query terms as numbers; a term no passage has ever held can be
    // shared by none, but still counts towards the size of the query.
    const QSet<QString> queryTermSet = queryTerms(trimmed);
    std::vector<int> queryTermIds;
    for (const QString& term : queryTermSet) {
        if (const auto id = m_vocabulary.findSignificant(term))
            queryTermIds.push_back(*id);
    }
    const qsizetype requiredShared = queryTermSet.size() > 5 ? 2 : 1;

    AssistantRAGRetrieval retrieval{trimmed, {}, strategy, 0, false};
    QHash<QString, int> matchesPerSource;
    QHash<QString, std::vector<std::int64_t>> indicesPerSource;
    for (const FusedRank& candidate : candidates) {
        throwIfCancelled(token);
        const auto found = chunkById.constFind(candidate.id);
        if (found == chunkById.cend())
            continue;
        const ChunkRef& ref = chunks[*found];
        if (queryTermSet.isEmpty())
            continue;
        qsizetype shared = 0;
        for (const int term : queryTermIds) {
            if (std::binary_search(ref.chunk->significantTerms.begin(), ref.chunk->significantTerms.end(), term))
                ++shared;
        }
        const bool lexicalSupport = lexical[*found] > 0 && shared >= requiredShared;
        const auto denseScore = denseById.constFind(candidate.id);
        const bool meaningSupport = hasMeaningSupport(
            denseScore == denseById.cend() ? std::nullopt : std::optional(*denseScore), denseSummary);
        if (!lexicalSupport && !meaningSupport)
            continue;
        const QString& sourceId = ref.document->document.source.id;
        if (matchesPerSource.value(sourceId) >= limits.maximumPerDocument)
            continue;
        const std::int64_t chunkIndex = ref.chunk->location.chunkIndex;
        const auto& taken = indicesPerSource[sourceId];
        if (std::any_of(taken.begin(), taken.end(), [&](std::int64_t other) { return std::abs(other - chunkIndex) < 2; }))
            continue;
        if (retrieval.contextCharacterCount + ref.chunk->characterCount > limits.characterBudget)
            continue;

        AssistantRAGChunk chunk = ref.document->chunk(*ref.chunk);
        AssistantRAGCitation citation = AssistantRAGCitation::make(chunk, makeSnippet(chunk.text, snippetCharacters));
        retrieval.matches.push_back({std::move(chunk), std::move(citation), candidate.score, candidate.sparseRank,
                                     candidate.denseRank});
        ++matchesPerSource[sourceId];
        indicesPerSource[sourceId].push_back(chunkIndex);
        retrieval.contextCharacterCount += ref.chunk->characterCount;
        if (static_cast<int>(retrieval.matches.size()) >= limits.maximumMatches)
            break;
    }
    retrieval.wasTruncated = retrieval.matches.size() < candidates.size();

    trimCache(EmbeddingCache::defaultMaximumEntries, false);
    saveCacheIfDirty();
    return retrieval;
}

} // namespace qm
