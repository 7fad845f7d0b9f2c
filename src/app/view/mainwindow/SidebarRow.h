// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "QuillmarshNav.h"

#include <QString>

namespace qm {

// One row of the sidebar's navigation list, its texts already looked up.
struct SidebarRow {
    // What the row shows at its trailing edge; the first that applies wins.
    enum class Mark { none, attention, count, active };

    QuillmarshNav nav = QuillmarshNav::home;
    QString title;              // the section's title
    QString hint;               // the section's subtitle, the row's accessibility hint
    QString symbol;
    bool isSelected = false;
    bool isActive = false;
    bool needsAttention = false; // only ever set on the activity row
    int activityCount = 0;       // the running work, on the activity row only
    Mark mark = Mark::none;
    QString accessibilityValue;  // "Selected", "Needs attention", "Active" or empty
    bool dividerBefore = false;  // the list draws a divider above this row

    bool operator==(const SidebarRow&) const = default;
};

} // namespace qm
