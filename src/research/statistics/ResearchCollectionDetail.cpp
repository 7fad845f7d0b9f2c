// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/statistics/ResearchCollectionDetail.h"

#include "core/LocalizedCount.h"
#include "research/statistics/ResearchMatchingCountResult.h"

namespace qm {

// Builds the one-line summary of a collection from its matching count, summed over the sources, or
// else from the number of its saved passages.
QString researchCollectionDetail(const ResearchDossier& dossier)
{
    // A matching count is shown even when its total is 0; the passages stand in only when no count
    // matches. Counts of 2 and 1 for "river" give a total of 3.
    if (const std::optional<ResearchCountResult> result = matchingCountResult(dossier)) {
        qint64 total = 0;
        for (const ResearchSourceCount& count : result->counts)
            total += count.count;
        return localizedCount(QStringLiteral("“%@”: %d occurrences"), total)
            .replace(QStringLiteral("%@"), result->term)
            .replace(QStringLiteral("%d"), QString::number(total));
    }
    const auto passages = static_cast<qint64>(dossier.evidence.size());
    return localizedCount(QStringLiteral("%d saved passages"), passages)
        .replace(QStringLiteral("%d"), QString::number(passages));
}

} // namespace qm
