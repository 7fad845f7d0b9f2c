// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The passage of a library row around the first hit of the search text: up to
// 30 characters on each side of the hit, line feeds shown as blanks, and an
// ellipsis on each side where the passage does not reach the text's end.
struct MatchSnippet {
    QString before;
    QString hit; // as the text writes it, not as the query does
    QString after;
    bool cutAtStart = false;
    bool cutAtEnd = false;

    // Rich text for a label: every part escaped, then the hit set in bold and
    // coloured with `hitColor` (a CSS colour name such as "#3366cc").
    QString toRichText(const QString& hitColor) const;

    bool operator==(const MatchSnippet&) const = default;
};

} // namespace qm
