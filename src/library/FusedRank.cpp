// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/FusedRank.h"

#include <QHash>

#include <algorithm>

namespace qm {
namespace {

// Merges two ranked id lists into one list ordered by score. Each list first becomes a map from id
// to its 1-based place; addFused then looks every id up in both maps, and the result is sorted at
// the end.
QHash<QString, std::int64_t> ranksOf(const QStringList& ranking)
{
    QHash<QString, std::int64_t> ranks;
    ranks.reserve(ranking.size());
    for (qsizetype index = 0; index < ranking.size(); ++index) {
        if (!ranks.contains(ranking[index]))
            ranks.insert(ranking[index], index + 1);
    }
    return ranks;
}

void addFused(std::vector<FusedRank>& fused, QHash<QString, bool>& seen, const QString& id,
              const QHash<QString, std::int64_t>& lexical, const QHash<QString, std::int64_t>& dense)
{
    // An id in both lists got both shares when it was first met, so the second meeting must add
    // nothing.
    if (seen.contains(id))
        return;
    seen.insert(id, true);
    FusedRank rank{id, 0, std::nullopt, std::nullopt};
    if (const auto found = lexical.constFind(id); found != lexical.cend()) {
        rank.sparseRank = *found;
        rank.score += reciprocalRankScore(*found);
    }
    if (const auto found = dense.constFind(id); found != dense.cend()) {
        rank.denseRank = *found;
        rank.score += reciprocalRankScore(*found);
    }
    fused.push_back(std::move(rank));
}

} // namespace

// For lexical [a, b] and dense [b, c], b scores 1/62 + 1/61, a 1/61 and c 1/62, which gives b, a,
// c.
std::vector<FusedRank> fuseRankings(const QStringList& lexical, const QStringList& dense)
{
    const QHash<QString, std::int64_t> lexicalRanks = ranksOf(lexical);
    const QHash<QString, std::int64_t> denseRanks = ranksOf(dense);
    std::vector<FusedRank> fused;
    fused.reserve(static_cast<std::size_t>(lexicalRanks.size() + denseRanks.size()));
    QHash<QString, bool> seen;
    for (const QString& id : lexical)
        addFused(fused, seen, id, lexicalRanks, denseRanks);
    for (const QString& id : dense)
        addFused(fused, seen, id, lexicalRanks, denseRanks);
    std::sort(fused.begin(), fused.end(), [](const FusedRank& a, const FusedRank& b) {
        if (a.score != b.score)
            return a.score > b.score;
        // std::sort is not stable; as ids are unique here, this makes the order of equal scores
        // repeatable.
        return a.id < b.id;
    });
    return fused;
}

} // namespace qm
