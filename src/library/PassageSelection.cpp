// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/PassageSelection.h"

#include "library/IndexedDocument.h"
#include "library/SearchText.h"
#include "library/SearchVocabulary.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qm {

PassageSelection::PassageSelection(const QString& query, const std::vector<std::pair<std::size_t, double>>& dense,
                                   int maximumMatches, int maximumPerDocument, int characterBudget,
                                   const SearchVocabulary& vocabulary, MeaningThresholds thresholds)
    : m_limits{std::clamp(maximumMatches, 1, 8), std::clamp(maximumPerDocument, 1, 3),
               std::clamp<qsizetype>(characterBudget, 18000, 24000)},
      m_thresholds(thresholds)
{
    // A term no passage has ever held can be shared by none, but still counts
    // towards the size of the query.
    const QSet<QString> terms = queryTerms(query);
    m_queryTermCount = terms.size();
    for (const QString& term : terms) {
        if (const auto id = vocabulary.findSignificant(term))
            m_queryTermIds.push_back(*id);
    }
    // The best two meaning scores, in one walk: a library's passages are tens of thousands.
    for (const auto& [index, score] : dense) {
        if (!m_topDense || score > *m_topDense) {
            m_runnerUpDense = m_topDense;
            m_topDense = score;
        } else if (!m_runnerUpDense || score > *m_runnerUpDense) {
            m_runnerUpDense = score;
        }
    }
    m_singleDense = dense.size() == 1;
}

bool PassageSelection::accepts(const IndexedChunkRef& passage, double lexicalScore,
                               std::optional<double> denseScore) const
{
    if (acceptsNothing() || (!hasLexicalSupport(passage, lexicalScore) && !hasMeaningSupport(denseScore)))
        return false;
    // Documents are told apart by source id, so one passed twice counts once.
    const auto taken = m_takenPerSource.constFind(passage.document->document.source.id);
    if (taken != m_takenPerSource.cend()) {
        if (static_cast<int>(taken->size()) >= m_limits.maximumPerDocument)
            return false;
        const std::int64_t index = passage.chunk->location.chunkIndex;
        if (std::any_of(taken->begin(), taken->end(), [index](std::int64_t other) { return std::abs(other - index) < 2; }))
            return false;
    }
    return m_charactersUsed + passage.chunk->characterCount <= m_limits.characterBudget;
}

void PassageSelection::take(const IndexedChunkRef& passage)
{
    m_takenPerSource[passage.document->document.source.id].push_back(passage.chunk->location.chunkIndex);
    m_charactersUsed += passage.chunk->characterCount;
    ++m_matches;
}

bool PassageSelection::hasLexicalSupport(const IndexedChunkRef& passage, double lexicalScore) const
{
    if (lexicalScore <= 0)
        return false;
    const std::vector<int>& terms = passage.chunk->significantTerms;
    const auto shared = std::count_if(m_queryTermIds.begin(), m_queryTermIds.end(), [&terms](int term) {
        return std::binary_search(terms.begin(), terms.end(), term);
    });
    return shared >= (m_queryTermCount > 5 ? 2 : 1);
}

// A passage without lexical support is taken only as the clear best match by
// meaning; two passages tied at the top pass only from the higher threshold up
// (0.62 and 0.76 unless the model says otherwise).
bool PassageSelection::hasMeaningSupport(std::optional<double> score) const
{
    if (!score || !std::isfinite(*score) || *score < m_thresholds.alone || !m_topDense || *score != *m_topDense)
        return false;
    return *score >= m_thresholds.tied || m_singleDense || !m_runnerUpDense || *score - *m_runnerUpDense >= 0.04;
}

} // namespace qm
