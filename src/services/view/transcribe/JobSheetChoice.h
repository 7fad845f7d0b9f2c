// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// One entry of a picker of the job setup sheet: the stored value and the text shown.
struct JobSheetChoice {
    QString value;
    QString title;

    friend bool operator==(const JobSheetChoice&, const JobSheetChoice&) = default;
};

} // namespace qm
