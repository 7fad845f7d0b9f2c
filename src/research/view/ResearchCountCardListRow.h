// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/view/ResearchCountSourceListRow.h"

#include <QString>
#include <QUuid>

#include <vector>

namespace qm {

// One stored count result as its card shows it: the quoted term, whether
// case mattered, the total and one line per counted source.
struct ResearchCountCardListRow {
    QUuid id;
    QString term;      // “term”
    QString caseLabel; // "Case sensitive" / "Case insensitive"
    QString total;
    std::vector<ResearchCountSourceListRow> sources;
    bool operator==(const ResearchCountCardListRow&) const = default;
};

} // namespace qm
