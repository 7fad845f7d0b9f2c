// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace qm {

// One id of the fused ranking: its reciprocal-rank score and its 1-based places
// in the lexical and the dense ranking (absent where the list lacks it).
struct FusedRank {
    QString id;
    double score = 0;
    std::optional<std::int64_t> sparseRank;
    std::optional<std::int64_t> denseRank;

    friend bool operator==(const FusedRank&, const FusedRank&) = default;
};

// One ranking's share of a fused score: 1/(60 + rank) for a 1-based rank.
inline double reciprocalRankScore(std::int64_t rank)
{
    return 1.0 / (60.0 + static_cast<double>(rank));
}

// Reciprocal rank fusion with k = 60 of two rankings, best first: each id scores
// 1/(60 + rank) for every list that holds it. The result is ordered by score
// descending, equal scores by id ascending. An id repeated within one list keeps
// its first place.
std::vector<FusedRank> fuseRankings(const QStringList& lexical, const QStringList& dense);

} // namespace qm
