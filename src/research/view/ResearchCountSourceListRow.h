// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// One counted source's line of a stored count: its label and its count.
struct ResearchCountSourceListRow {
    QString label;
    QString count;
    bool operator==(const ResearchCountSourceListRow&) const = default;
};

} // namespace qm
