// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchEvidenceGrouping.h"

#include <QString>

namespace qm {

class ResearchEvidenceCardListModel;

// One group of the passages pane's page: a run of neighbouring passages of
// one source, named by its source and where it lies, with the cards it shows.
struct ResearchPassageGroupListRow {
    ResearchEvidenceGrouping::Group group;
    QString sourceName;
    QString locator; // empty: no locator line
    QString header;  // "%d nearby passages", filled
    ResearchEvidenceCardListModel* cards = nullptr; // owned by the workspace
    bool isExpanded = false;
    bool operator==(const ResearchPassageGroupListRow& other) const = default;
};

} // namespace qm
