// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/detail/TextHit.h"

#include "base/text/Graphemes.h"

namespace qm {
namespace {

// Trims a search query and finds its next occurrence in a text, one hit per call from a given
// start.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QString trimmedFindQuery(const QString& query)
{
    qsizetype begin = 0;
    qsizetype end = query.size();
    while (begin < end && isBlank(query.at(begin)))
        ++begin;
    while (end > begin && isBlank(query.at(end - 1)))
        --end;
    return query.mid(begin, end - begin);
}

std::optional<TextHit> nextTextHit(QStringView text, QStringView query, qsizetype from)
{
    // An empty query would otherwise match at every position.
    if (query.isEmpty())
        return std::nullopt;
    // A place that cuts through a character is passed over, and the search resumes one unit later,
    // so overlapping places are tried too.
    for (qsizetype at = text.indexOf(query, from, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(query, at + 1, Qt::CaseInsensitive)) {
        if (isGraphemeBoundary(text, at) && isGraphemeBoundary(text, at + query.size()))
            return TextHit{at, query.size()};
    }
    return std::nullopt;
}

} // namespace qm
