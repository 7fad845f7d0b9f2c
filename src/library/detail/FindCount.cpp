// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/detail/FindCount.h"

#include "library/detail/TextHit.h"

namespace qm {
namespace {

// The lines of a text that hold more than blanks, each kept as written.
QStringList nonBlankLines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        if (!trimmedFindQuery(line).isEmpty())
            lines.append(line);
    }
    return lines;
}

// Hits in one row, stopping once the running total would reach the limit.
int rowHitCount(const QString& row, const QString& query, int totalBefore)
{
    int count = 0;
    qsizetype from = 0;
    while (totalBefore + count < FindCount::limit) {
        const std::optional<TextHit> hit = nextTextHit(row, query, from);
        if (!hit)
            break;
        ++count;
        from = hit->end();
    }
    return count;
}

} // namespace

FindCount FindCount::of(const QString& query, const QStringList& segmentTexts, const QString& text)
{
    FindCount result;
    const QString trimmed = trimmedFindQuery(query);
    if (trimmed.isEmpty())
        return result;
    const bool bySegment = !segmentTexts.isEmpty();
    if (!bySegment)
        result.paragraphs = nonBlankLines(text);
    const QStringList& rows = bySegment ? segmentTexts : result.paragraphs;
    const QString prefix = bySegment ? QStringLiteral("seg-") : QStringLiteral("para-");
    for (int row = 0; row < rows.size() && result.total < limit; ++row) {
        const int count = rowHitCount(rows.at(row), trimmed, result.total);
        if (count == 0)
            continue;
        result.rowHits.emplace(row, count);
        result.anchors.append(prefix + QString::number(row));
        result.total += count;
    }
    return result;
}

} // namespace qm
