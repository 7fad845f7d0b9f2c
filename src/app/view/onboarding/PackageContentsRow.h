// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// One row of the package contents as the view draws it.
struct PackageContentsRow {
    QString title;
    QString description;      // empty: none
    QString symbol;           // the row's symbol, or the warning triangle for a problem
    QString modelLine;        // the plain subtitle, or the display name with technical detail on
    QString problem;          // the first admission failure's sentence; empty: the model fits
    // "problem", "skipped", "installed" or "size": how the status line is drawn.
    QString statusKind;
    QString statusText;
    bool hasSwitch = false;   // the optional parts that fit this computer
    bool included = true;
    int role = 0;             // the AdaptiveModelRole the switch declines

    bool operator==(const PackageContentsRow&) const = default;
};

} // namespace qm
