// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchPassageList.h"

#include <algorithm>

namespace qm {

// Builds the pane's list in one go: make() filters the passages, groups the matches, picks the
// page of groups and numbers the stored passages. The other methods only read that result, so a
// change of filter, page or research needs a new list.
ResearchPassageList ResearchPassageList::make(const ResearchDossier& dossier, std::vector<ResearchEvidence> displayed,
                                              const ResearchPassageFilters& filters, qint64 page,
                                              qint64 groupsPerPage)
{
    ResearchPassageList list;
    // At least 1, because currentPage() and pageCount() divide by it.
    list.groupsPerPage = std::max<qint64>(1, groupsPerPage);
    list.displayed = std::move(displayed);
    for (const ResearchEvidence& passage : list.displayed) {
        if (filters.matches(passage))
            list.matching.push_back(passage);
    }
    list.groups = ResearchEvidenceGrouping::groups(list.matching);
    list.pageRange =
        ResearchEvidenceGrouping::pageRange(static_cast<qint64>(list.groups.size()), page, list.groupsPerPage);
    list.numbers.reserve(static_cast<qsizetype>(dossier.evidence.size()));
    // Numbers start at 1 and follow the stored order, not the displayed one.
    for (std::size_t k = 0; k < dossier.evidence.size(); ++k)
        list.numbers.insert(dossier.evidence[k].id, static_cast<int>(k) + 1);
    return list;
}

qint64 ResearchPassageList::currentPage() const
{
    return pageRange.start / groupsPerPage;
}

qint64 ResearchPassageList::pageCount() const
{
    // Without this test, no groups at 30 per page would give -1 / 30 + 1 = 1 page. With 60 groups
    // the formula gives 2, with 61 it gives 3.
    if (groups.empty())
        return 0;
    return (static_cast<qint64>(groups.size()) - 1) / groupsPerPage + 1;
}

qint64 ResearchPassageList::includedCount() const
{
    return std::ranges::count_if(displayed, [](const ResearchEvidence& e) { return e.isIncluded; });
}

std::vector<QUuid> ResearchPassageList::matchingIDs() const
{
    std::vector<QUuid> ids;
    ids.reserve(matching.size());
    for (const ResearchEvidence& passage : matching)
        ids.push_back(passage.id);
    return ids;
}

} // namespace qm
