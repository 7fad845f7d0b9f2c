// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchStyledMarkup.h"

namespace qm {

namespace {

// Turns styled runs into markup by escaping each run's text first and adding tags around the
// result, so a tag inside the text stays plain characters.
QString escaped(const QString& text)
{
    QString out = text.toHtmlEscaped();
    // Comes after the escaping, which would otherwise turn the <br> itself into visible text.
    out.replace(u'\n', QStringLiteral("<br>"));
    return out;
}

bool isPassageLink(const QUrl& link)
{
    return link.scheme() == QLatin1String(ResearchCitationPresentation::linkScheme)
           && link.host() == QLatin1String(ResearchCitationPresentation::linkHost);
}

} // namespace

QString researchStyledMarkup(const ResearchCitationPresentation::StyledText& runs)
{
    QString markup;
    for (const ResearchCitationPresentation::StyledRun& run : runs) {
        QString piece = escaped(run.text);
        if (run.bold)
            piece = QStringLiteral("<b>") + piece + QStringLiteral("</b>");
        // The address is percent-encoded and then escaped, so it cannot end the href attribute
        // early.
        if (run.link && isPassageLink(*run.link))
            piece = QStringLiteral("<a href=\"") + run.link->toString(QUrl::FullyEncoded).toHtmlEscaped()
                    + QStringLiteral("\">") + piece + QStringLiteral("</a>");
        markup += piece;
    }
    return markup;
}

} // namespace qm
