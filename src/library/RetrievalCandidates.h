// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/FusedRank.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace qm::passageRanking {

// Ranking and fusion over the positions of one call's passages; `idOf` gives a
// position's chunk id, which orders equal scores.

// One fused candidate: the passage's position, its fused score and its 1-based
// places in the two rankings.
struct Candidate {
    std::size_t chunk;
    double score;
    std::optional<std::int64_t> sparseRank;
    std::optional<std::int64_t> denseRank;
};

// Chunk positions ordered by score descending, equal scores by chunk id ascending.
template <typename IdOf>
std::vector<std::size_t> rankingOf(std::vector<std::pair<std::size_t, double>> scored, const IdOf& idOf)
{
    std::sort(scored.begin(), scored.end(), [&idOf](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : idOf(a.first) < idOf(b.first);
    });
    std::vector<std::size_t> ranking;
    ranking.reserve(scored.size());
    for (const auto& entry : scored)
        ranking.push_back(entry.first);
    return ranking;
}

// The reciprocal rank fusion of fuseRankings over chunk positions, in no
// particular order (CandidateList gives the fused order).
template <typename IdOf>
std::vector<Candidate> fuse(const std::vector<std::size_t>& lexical, const std::vector<std::size_t>& dense,
                            std::size_t chunkCount, const IdOf& idOf)
{
    std::vector<std::int64_t> sparseRanks(chunkCount, 0);
    std::vector<std::int64_t> denseRanks(chunkCount, 0);
    for (std::size_t i = 0; i < lexical.size(); ++i)
        sparseRanks[lexical[i]] = static_cast<std::int64_t>(i + 1);
    for (std::size_t i = 0; i < dense.size(); ++i)
        denseRanks[dense[i]] = static_cast<std::int64_t>(i + 1);
    std::vector<Candidate> candidates;
    candidates.reserve(lexical.size() + dense.size());
    auto add = [&](std::size_t chunk) {
        Candidate candidate{chunk, 0, std::nullopt, std::nullopt};
        if (sparseRanks[chunk]) {
            candidate.sparseRank = sparseRanks[chunk];
            candidate.score += reciprocalRankScore(sparseRanks[chunk]);
        }
        if (denseRanks[chunk]) {
            candidate.denseRank = denseRanks[chunk];
            candidate.score += reciprocalRankScore(denseRanks[chunk]);
        }
        candidates.push_back(candidate);
    };
    for (const std::size_t chunk : lexical)
        add(chunk);
    for (const std::size_t chunk : dense) {
        if (!sparseRanks[chunk])
            add(chunk);
    }
    // Left unordered: CandidateList orders only as many as the selection walks.
    return candidates;
}

// The candidates in fused order, of which only as much is sorted as the
// selection walks: usually a few dozen of possibly tens of thousands of
// scored passages. Without a meaning ranking the fused order is the lexical
// order.
template <typename IdOf>
class CandidateList {
public:
    CandidateList(std::vector<std::pair<std::size_t, double>> lexicalOnly, const IdOf& idOf)
        : m_lexical(std::move(lexicalOnly))
        , m_idOf(idOf)
    {
    }
    CandidateList(std::vector<Candidate> fused, const IdOf& idOf)
        : m_fused(std::move(fused))
        , m_isFused(true)
        , m_idOf(idOf)
    {
    }

    std::size_t size() const { return m_isFused ? m_fused.size() : m_lexical.size(); }

    Candidate at(std::size_t position)
    {
        if (m_isFused) {
            // Fused score descending, then chunk id ascending; sorted in
            // growing steps, as far as the walk has come.
            if (position >= m_sorted) {
                const std::size_t wanted = std::min(m_fused.size(), std::max({position + 1, m_sorted * 2, std::size_t(64)}));
                std::partial_sort(m_fused.begin() + static_cast<std::ptrdiff_t>(m_sorted),
                                  m_fused.begin() + static_cast<std::ptrdiff_t>(wanted), m_fused.end(),
                                  [this](const Candidate& a, const Candidate& b) {
                                      return a.score != b.score ? a.score > b.score : m_idOf(a.chunk) < m_idOf(b.chunk);
                                  });
                m_sorted = wanted;
            }
            return m_fused[position];
        }
        if (position >= m_sorted) {
            const std::size_t wanted = std::min(m_lexical.size(), std::max({position + 1, m_sorted * 2, std::size_t(64)}));
            std::partial_sort(m_lexical.begin() + static_cast<std::ptrdiff_t>(m_sorted),
                              m_lexical.begin() + static_cast<std::ptrdiff_t>(wanted), m_lexical.end(),
                              [this](const auto& a, const auto& b) {
                                  return a.second != b.second ? a.second > b.second : m_idOf(a.first) < m_idOf(b.first);
                              });
            m_sorted = wanted;
        }
        const auto rank = static_cast<std::int64_t>(position + 1);
        return {m_lexical[position].first, reciprocalRankScore(rank), rank, std::nullopt};
    }

private:
    std::vector<std::pair<std::size_t, double>> m_lexical;
    std::size_t m_sorted = 0;
    std::vector<Candidate> m_fused;
    bool m_isFused = false;
    const IdOf& m_idOf;
};

} // namespace qm::passageRanking
