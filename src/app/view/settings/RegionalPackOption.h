// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// One option row of the regional packs' card, its texts already looked up.
struct RegionalPackOption {
    // The mode value the row stores when chosen ("" for Off).
    QString value;
    QString title;
    QString detail;
    // Empty: no badge.
    QString badge;
    bool selected = false;
    // A dimmed row cannot be chosen.
    bool dimmed = false;

    friend bool operator==(const RegionalPackOption&, const RegionalPackOption&) = default;
};

} // namespace qm
