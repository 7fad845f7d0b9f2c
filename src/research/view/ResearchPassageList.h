// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchDossier.h"
#include "research/ResearchEvidenceGrouping.h"
#include "research/view/ResearchPassageFilters.h"

#include <QHash>
#include <QUuid>

#include <vector>

namespace qm {

// What the passages pane lists for one research: its passages with the
// unsaved edits applied, those the filters let through, their groups, the
// page of groups shown and every passage's number. A passage's number is its
// place in the research's stored list, so no filter, page or grouping
// renumbers it.
struct ResearchPassageList {
    std::vector<ResearchEvidence> displayed;
    std::vector<ResearchEvidence> matching;
    std::vector<ResearchEvidenceGrouping::Group> groups;
    ResearchEvidenceGrouping::IndexRange pageRange;
    QHash<QUuid, int> numbers;
    qint64 groupsPerPage = 1;

    static ResearchPassageList make(const ResearchDossier& dossier, std::vector<ResearchEvidence> displayed,
                                    const ResearchPassageFilters& filters, qint64 page, qint64 groupsPerPage);

    // The page shown, counted from 0, already clamped into the pages that exist.
    qint64 currentPage() const;
    qint64 pageCount() const;
    bool showsPager() const { return static_cast<qint64>(groups.size()) > groupsPerPage; }
    bool hasPreviousPage() const { return currentPage() > 0; }
    bool hasNextPage() const { return pageRange.end < static_cast<qint64>(groups.size()); }
    qint64 includedCount() const;
    std::vector<QUuid> matchingIDs() const;
};

} // namespace qm
