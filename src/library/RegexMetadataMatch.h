// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace qm {

// One match of a marker pattern: where the whole match begins (UTF-16) and the
// text of each capture group that took part, in group order.
struct RegexMetadataMatch {
    qsizetype offset = 0;
    QStringList groups;

    friend bool operator==(const RegexMetadataMatch&, const RegexMetadataMatch&) = default;
};

} // namespace qm
