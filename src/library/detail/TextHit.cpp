// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/detail/TextHit.h"

#include <QTextBoundaryFinder>

namespace qm {
namespace {

bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isCharacterBoundary(QStringView text, qsizetype position)
{
    if (position <= 0 || position >= text.size())
        return true;
    // Between two code units below U+0300 there is always a boundary except
    // inside CR LF; most transcript text needs no boundary analysis.
    const QChar before = text.at(position - 1);
    const QChar after = text.at(position);
    if (before.unicode() < 0x0300 && after.unicode() < 0x0300)
        return !(before == u'\r' && after == u'\n');
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    finder.setPosition(position);
    return finder.isAtBoundary();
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
    if (query.isEmpty())
        return std::nullopt;
    for (qsizetype at = text.indexOf(query, from, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(query, at + 1, Qt::CaseInsensitive)) {
        if (isCharacterBoundary(text, at) && isCharacterBoundary(text, at + query.size()))
            return TextHit{at, query.size()};
    }
    return std::nullopt;
}

qsizetype graphemesBefore(QStringView text, qsizetype position, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    finder.setPosition(position);
    qsizetype reached = position;
    for (qsizetype step = 0; step < count && reached > 0; ++step)
        reached = finder.toPreviousBoundary();
    return std::max<qsizetype>(reached, 0);
}

qsizetype graphemesAfter(QStringView text, qsizetype position, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    finder.setPosition(position);
    qsizetype reached = position;
    for (qsizetype step = 0; step < count && reached >= 0 && reached < text.size(); ++step)
        reached = finder.toNextBoundary();
    return reached < 0 ? text.size() : reached;
}

} // namespace qm
