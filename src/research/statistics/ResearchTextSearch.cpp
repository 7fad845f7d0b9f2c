// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/statistics/ResearchTextSearch.h"

#include "base/CancellationError.h"
#include "base/text/Graphemes.h"
#include "research/ResearchCoding.h"
#include "research/ResearchEngine.h"
#include "research/ResearchText.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace qm::ResearchTextSearch {

namespace {

// Counts the whole-word hits of a literal term in a list of sources and builds full matches for
// one page of them. search checks the paging and the term, walks each distinct source once, and
// passes a hit on the requested page to matchOf, which cuts the quote and its context and asks
// sectionLabelOf for the label. Positions are UTF-16 offsets into the source text, with the end
// exclusive.
std::optional<QString> sectionLabelOf(const ResearchSource& source, qint64 start, qint64 end)
{
    QStringList labels;
    for (const ResearchSourceSection& section : source.sections) {
        // Both ranges are half-open: a hit from 10 to 15 skips a section that ends at 10 or starts
        // at 15, and a hit across a boundary gets both labels.
        if (section.startUTF16Offset < end && start < section.endUTF16Offset)
            labels << (section.page ? section.title + QStringLiteral(" · ") + QString::number(*section.page)
                                    : section.title);
    }
    if (labels.isEmpty())
        return std::nullopt;
    return labels.join(QStringLiteral(" / "));
}

Match matchOf(const ResearchSource& source, qint64 start, qint64 end, qint64 context)
{
    const QString& text = source.text;
    const qsizetype before = graphemesBefore(text, start, context);
    const qsizetype after = graphemesAfter(text, end, context);
    return {researchcoding::uuidText(source.id) + u':' + QString::number(start) + u':' + QString::number(end),
            source.id,
            source.displayName,
            text.mid(start, end - start),
            start,
            end,
            text.mid(before, start - before),
            text.mid(end, after - end),
            sectionLabelOf(source, start, end)};
}

} // namespace

Page search(const QString& term, const std::vector<ResearchSource>& sources, bool caseSensitive, qint64 offset,
            qint64 pageSize, qint64 contextLength, std::stop_token stop)
{
    if (offset < 0 || pageSize < 1)
        throw SearchError(SearchError::Case::invalidPagination);
    Page page;
    page.term = trimmedText(term);
    if (!containsAlphanumerics(page.term))
        throw ResearchEngine::Failure(ResearchEngine::Failure::Case::emptyTerm);
    page.caseSensitive = caseSensitive;
    page.offset = offset;
    const QRegularExpression finder = ResearchEngine::literalFinder(page.term, caseSensitive);
    const qint64 context = std::max<qint64>(contextLength, 0);

    // A source id that comes up twice in the list is searched once, so its hits do not count
    // double.
    QSet<QUuid> searched;
    for (const ResearchSource& source : sources) {
        if (searched.contains(source.id))
            continue;
        searched.insert(source.id);
        throwIfCancelled(stop);
        qint64 count = 0;
        ResearchEngine::forEachOccurrence(finder, source.text, [&](qint64 start, qint64 length) {
            // Returning false only leaves the walk; the check after it throws, so a partial count
            // never reaches the caller.
            if (stop.stop_requested())
                return false;
            if (!ResearchEngine::isWholeWordRange(start, length, source.text))
                return true;
            // totalCount is still the zero-based index of this hit across the sources. With offset
            // 20 and page size 10, hits 20 to 29 are built and later ones are only counted.
            if (page.totalCount >= offset && qint64(page.matches.size()) < pageSize)
                page.matches.push_back(matchOf(source, start, start + length, context));
            ++count;
            ++page.totalCount;
            return true;
        });
        throwIfCancelled(stop);
        page.counts.push_back({source.id, count});
    }
    return page;
}

} // namespace qm::ResearchTextSearch
