// SPDX-License-Identifier: GPL-3.0-or-later
// The meaning ranking: cosine similarity of sentence embeddings, cached by key.
#include "library/SemanticSearch.h"

#include "base/CancellationError.h"
#include "library/BackgroundPermit.h"
#include "library/internal/CosineSimilarity.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm {

// Scores passages by cosine similarity between their embeddings and the query's. The query is
// embedded once per usable language, and each passage keeps its best similarity over those
// languages. Passage vectors come either from the stored library vectors or from a cache that runs
// the model on a miss; both routes give pairs of position and score in ascending position, not
// sorted by score. Positions without a usable score are left out, so a result can be shorter than
// its input. Cancellation is raised through throwIfCancelled, while a device under strain ends the
// scoring early with what it has.
std::vector<ScoredChunk> SemanticSearch::denseScores(const QString& query, const std::vector<AssistantRAGChunk>& chunks,
                                                     std::stop_token token)
{
    const std::vector<DenseRuntime> runtimes = denseRuntimes(query, token);
    std::vector<ScoredChunk> scored;
    for (const auto& [index, score] :
         scoreChunks(runtimes, chunks.size(), [&chunks](std::size_t index) { return chunks[index]; }, token))
        scored.push_back({chunks[index], score});
    return scored;
}

std::vector<SemanticSearch::DenseRuntime> SemanticSearch::denseRuntimes(const QString& query, std::stop_token token)
{
    throwIfCancelled(token);
    loadCacheIfNeeded();
    std::vector<DenseRuntime> runtimes;
    // A query longer than a passage is cut, never split inside a character.
    QString embedded = query.left(maximumEmbeddedQuery);
    // The size test limits this to queries that were really cut, and also keeps back() from being
    // called on an empty string. When the cut falls between the two halves of a surrogate pair,
    // the lone first half is dropped, leaving one code unit less than the maximum.
    if (embedded.size() < query.size() && embedded.back().isHighSurrogate())
        embedded.chop(1);
    runWithBackgroundPermit(m_coordinator, token, [&] {
        for (const QString& language : queryLanguages(embedded)) {
            if (!m_embeddings->hasModel(language))
                continue;
            // A language whose model gives no vector for the query is skipped, so the list may end
            // up empty; scoreChunks then scores nothing.
            if (auto vector = m_embeddings->vector(language, embedded))
                runtimes.push_back({language, std::move(*vector), m_embeddings->meaningThresholds(language)});
        }
    });
    return runtimes;
}

// Takes the minimum of each threshold on its own, so the result may mix languages: (alone 0.5,
// tied 0.3) and (alone 0.4, tied 0.35) give (0.4, 0.3).
MeaningThresholds SemanticSearch::meaningThresholds(const std::vector<DenseRuntime>& runtimes)
{
    if (runtimes.empty())
        return {};
    MeaningThresholds lenient = runtimes.front().thresholds;
    for (const DenseRuntime& runtime : runtimes) {
        lenient.alone = std::min(lenient.alone, runtime.thresholds.alone);
        lenient.tied = std::min(lenient.tied, runtime.thresholds.tied);
    }
    return lenient;
}

std::vector<std::pair<std::size_t, double>> SemanticSearch::storedDenseScores(
    const std::vector<DenseRuntime>& runtimes, std::size_t count,
    const std::function<LibraryVectors::PassageName(std::size_t)>& nameAt, std::stop_token token) const
{
    std::vector<std::optional<double>> best(count);
    for (const DenseRuntime& runtime : runtimes) {
        throwIfCancelled(token);
        const std::optional<QString> model = m_libraryVectors->modelOfLanguage(runtime.language);
        if (!model)
            continue;
        const auto similarities = m_libraryVectors->similarities(*model, runtime.queryVector, count, nameAt);
        for (std::size_t index = 0; index < count; ++index) {
            const std::optional<double>& similarity = similarities[index];
            // Non-finite similarities are rejected before the comparison, so one bad value can't
            // displace a usable score from another language.
            if (similarity && std::isfinite(*similarity) && (!best[index] || *similarity > *best[index]))
                best[index] = similarity;
        }
    }
    std::vector<std::pair<std::size_t, double>> scored;
    for (std::size_t index = 0; index < count; ++index) {
        if (best[index])
            scored.emplace_back(index, *best[index]);
    }
    return scored;
}

std::vector<std::pair<std::size_t, double>> SemanticSearch::scoreChunks(const std::vector<DenseRuntime>& runtimes,
                                                                        std::size_t count, const ChunkSource& chunkAt,
                                                                        std::stop_token token)
{
    std::vector<std::pair<std::size_t, double>> scored;
    if (runtimes.empty() || count == 0)
        return scored;
    const bool startedCritical = deviceConditions().thermalState == DeviceConditions::ThermalState::critical;
    const std::size_t batchSize = startedCritical ? 8 : 16;
    // With 40 passages and batches of 16 the ranges are 0-16, 16-32 and 32-40, the end being
    // exclusive. Each batch asks for its own permit, and the device's condition is checked again
    // before it.
    for (std::size_t begin = 0; begin < count; begin += batchSize) {
        throwIfCancelled(token);
        // A machine that turned hot or began saving power keeps what is scored so far.
        if (deviceConditions().discouragesHeavyWork())
            return scored;
        const std::size_t end = std::min(count, begin + batchSize);
        runWithBackgroundPermit(m_coordinator, token, [&] {
            for (std::size_t index = begin; index < end; ++index) {
                throwIfCancelled(token);
                if (const auto best = bestSimilarity(runtimes, embedText(chunkAt(index))))
                    scored.emplace_back(index, *best);
            }
        });
    }
    return scored;
}

std::optional<double> SemanticSearch::bestSimilarity(const std::vector<DenseRuntime>& runtimes, const QString& embed)
{
    // Starting from minus infinity lets a negative cosine such as -0.2 still count as a best. If
    // no language yields a vector the value stays infinite, and the finite check at the end turns
    // it into no score.
    double best = -std::numeric_limits<double>::infinity();
    for (const DenseRuntime& runtime : runtimes) {
        const auto vector = chunkVector(runtime.language, embed);
        if (!vector)
            continue;
        const double similarity = library::cosineSimilarity(runtime.queryVector, *vector);
        if (similarity > best)
            best = similarity;
    }
    return std::isfinite(best) ? std::optional(best) : std::nullopt;
}

std::optional<std::vector<double>> SemanticSearch::chunkVector(const QString& language, const QString& embed)
{
    // Keyed by the model's vector space rather than the language alone: a
    // language whose model changed (another pack installed) gets vectors of its
    // new model, and a model serving several languages embeds a text once.
    const QString key = EmbeddingCache::key(EmbeddingCache::currentVersion, m_embeddings->vectorSpace(language), embed);
    {
        const std::lock_guard guard(m_mutex);
        if (const std::vector<double>* cached = m_cache.find(key)) {
            m_cache.touch(key);
            // Returned as a copy made while the lock is held, since the pointer refers to an entry
            // inside the shared cache.
            return *cached;
        }
        // An entry under the older key, built from the language, is moved to the new key, which
        // saves running the model again.
        if (m_cache.migrate(EmbeddingCache::key(EmbeddingCache::legacyVersion, language, embed), key))
            return *m_cache.find(key);
    }
    // The model runs without the engine's lock so other calls can use the cache.
    auto vector = m_embeddings->vector(language, embed);
    if (!vector)
        return std::nullopt;
    // The lock is taken afresh after the model has run, so two threads that miss the same key may
    // both compute it and store it in turn.
    const std::lock_guard guard(m_mutex);
    m_cache.store(key, *vector);
    return vector;
}

} // namespace qm
