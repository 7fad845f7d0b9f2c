// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/detail/MatchSnippet.h"

namespace qm {

QString MatchSnippet::toRichText(const QString& hitColor) const
{
    // Escaping comes first: transcript text may itself contain markup, which
    // must show as written and never open or close the hit's styling.
    const QString ellipsis = QStringLiteral("…");
    QString rich;
    if (cutAtStart)
        rich += ellipsis;
    rich += before.toHtmlEscaped();
    rich += QStringLiteral("<b><font color=\"%1\">%2</font></b>").arg(hitColor.toHtmlEscaped(), hit.toHtmlEscaped());
    rich += after.toHtmlEscaped();
    if (cutAtEnd)
        rich += ellipsis;
    return rich;
}

} // namespace qm
