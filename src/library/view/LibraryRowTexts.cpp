// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/LibraryRowTexts.h"

#include "library/LibraryDateText.h"
#include "library/detail/HistoryRowText.h"

namespace qm {

std::optional<StyledSnippet> styledSnippet(const HistoryItem& item, const QString& query)
{
    const std::optional<MatchSnippet> snippet = HistoryRowText::matchSnippet(item, query);
    if (!snippet)
        return std::nullopt;
    // Escaping comes first: a transcript may contain markup, which shows as
    // written and never opens or closes the hit's styling.
    const QString ellipsis = QStringLiteral("…");
    return StyledSnippet{(snippet->cutAtStart ? ellipsis : QString()) + snippet->before.toHtmlEscaped(),
                         snippet->hit.toHtmlEscaped(),
                         snippet->after.toHtmlEscaped() + (snippet->cutAtEnd ? ellipsis : QString())};
}

QString libraryRowDateLine(const HistoryItem& item)
{
    const QString date = libraryDateText(item.createdAt);
    if (!item.language || item.language->isEmpty())
        return date;
    return item.language->toUpper() + QStringLiteral(" · ") + date;
}

} // namespace qm
