// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/IndexedChunkRef.h"
#include "platform/MeaningThresholds.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace qm {

class SearchVocabulary;

// The rules by which retrieval accepts ranked passages: evidence (enough query
// terms shared with a lexical score, or a clear best match by meaning alone),
// then at most so many passages per document, never two neighbours of one
// document, and a character budget. Working state of one call.
class PassageSelection {
public:
    struct Limits {
        int maximumMatches;
        int maximumPerDocument;
        qsizetype characterBudget;
    };

    // Limits clamped to 1...8 matches, 1...3 per document and 18,000...24,000
    // characters. `dense` holds the meaning scores of the call, `thresholds`
    // the cosines from which they count on their own.
    PassageSelection(const QString& query, const std::vector<std::pair<std::size_t, double>>& dense,
                     int maximumMatches, int maximumPerDocument, int characterBudget,
                     const SearchVocabulary& vocabulary, MeaningThresholds thresholds = {});

    // Whether no passage can be accepted: the query has no significant terms.
    bool acceptsNothing() const { return m_queryTermCount == 0; }
    // Whether the passage passes the evidence rules and the limits.
    bool accepts(const IndexedChunkRef& passage, double lexicalScore, std::optional<double> denseScore) const;
    // Records an accepted passage.
    void take(const IndexedChunkRef& passage);

    bool isFull() const { return m_matches >= m_limits.maximumMatches; }
    qsizetype charactersUsed() const { return m_charactersUsed; }

private:
    bool hasLexicalSupport(const IndexedChunkRef& passage, double lexicalScore) const;
    bool hasMeaningSupport(std::optional<double> score) const;

    Limits m_limits;
    MeaningThresholds m_thresholds;
    std::vector<int> m_queryTermIds;
    qsizetype m_queryTermCount = 0;
    std::optional<double> m_topDense;
    std::optional<double> m_runnerUpDense;
    bool m_singleDense = false;
    QHash<QString, std::vector<std::int64_t>> m_takenPerSource;
    int m_matches = 0;
    qsizetype m_charactersUsed = 0;
};

} // namespace qm
