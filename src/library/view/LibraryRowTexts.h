// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

#include <QString>

#include <optional>

namespace qm {

// The passage of a row around the first hit of the search text, as three
// pieces of styled text: every piece escaped, the ellipses already on the
// outer pieces. The view sets the hit in bold in the accent colour, so a
// colour is never chosen here.
struct StyledSnippet {
    QString before;
    QString hit;
    QString after;
};

// The snippet of `item` for the list's query as typed; none when the trimmed
// query is blank or does not occur in the text.
std::optional<StyledSnippet> styledSnippet(const HistoryItem& item, const QString& query);

// A row's last line: the language upper-cased and " · " when the item has a
// language, then the creation time in the library's date format.
QString libraryRowDateLine(const HistoryItem& item);

} // namespace qm
