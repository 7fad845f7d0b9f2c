// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchPassageLocator.h"

#include "core/Localization.h"
#include "research/ResearchEvidenceGrouping.h"
#include "research/ResearchSource.h"
#include "research/view/ResearchNumberedText.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace qm {

namespace {

// Describes where a range of text lies from the sections it overlaps. The sections' pages are
// merged into one page part, and the titles that add something follow in section order, joined
// into one line.
QString pageText(qint64 page)
{
    return localized(QStringLiteral("Page %d")).replace(QStringLiteral("%d"), QString::number(page));
}

QString pagesText(qint64 first, qint64 last)
{
    return researchNumberedText(localized(QStringLiteral("Pages %d–%d")), {first, last});
}

// A title that only repeats its section's page adds nothing to the page part.
bool onlyNamesPage(const QString& title, const std::optional<qint64>& page)
{
    // Both the English and the localized wording count, so "Page 4" on a section of page 4 is
    // dropped in any language, while on page 5 it stays.
    return page && (title == QStringLiteral("Page ") + QString::number(*page) || title == pageText(*page));
}

} // namespace

std::optional<QString> researchPassageLocator(const ResearchSource& source, qint64 location, qint64 length)
{
    const std::vector<ResearchSourceSection> sections =
        ResearchEvidenceGrouping::overlappingSections(source, location, length);
    if (sections.empty())
        return std::nullopt;

    std::vector<qint64> pages;
    for (const ResearchSourceSection& section : sections) {
        if (section.page)
            pages.push_back(*section.page);
    }
    // unique() removes only neighbouring repeats, so the sort must come first; it also puts the
    // lowest and highest page at the ends. Pages 7, 3, 7 become 3, 7 and read "Pages 3–7".
    std::ranges::sort(pages);
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());

    QStringList parts;
    if (pages.size() == 1)
        parts.append(pageText(pages.front()));
    else if (pages.size() > 1)
        parts.append(pagesText(pages.front(), pages.back()));

    for (const ResearchSourceSection& section : sections) {
        const QString title = section.title.trimmed();
        // The test against the parts so far keeps a title shared by several sections from showing
        // twice.
        if (title.isEmpty() || onlyNamesPage(title, section.page) || parts.contains(title))
            continue;
        parts.append(title);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

} // namespace qm
