// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/detail/HighlightedText.h"

#include "library/detail/TextHit.h"

namespace qm {

// Copies the row from left to right: the stretch before each hit, the hit inside a styled span,
// then the remainder. Each piece is escaped separately, and from marks the first character not yet
// copied.
QString highlightedText(const QString& text, const QString& query, int count, const QString& markColor)
{
    const QString trimmed = trimmedFindQuery(query);
    const QString open = QStringLiteral("<span style=\"background-color:%1; font-weight:bold\">")
                             .arg(markColor.toHtmlEscaped());
    const QStringView view(text);
    QString rich;
    qsizetype from = 0;
    for (int marked = 0; marked < count && !trimmed.isEmpty(); ++marked) {
        const std::optional<TextHit> hit = nextTextHit(view, trimmed, from);
        if (!hit)
            break;
        rich += view.sliced(from, hit->start - from).toString().toHtmlEscaped();
        rich += open + view.sliced(hit->start, hit->length).toString().toHtmlEscaped() + QStringLiteral("</span>");
        from = hit->end();
    }
    // Without a hit from is still 0, so the whole row is escaped here unmarked.
    rich += view.sliced(from).toString().toHtmlEscaped();
    return rich;
}

} // namespace qm
