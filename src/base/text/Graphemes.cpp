// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/text/Graphemes.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace qm {

namespace {

// Below U+0300 every code unit is a character of its own except inside CR LF:
// most text needs no boundary analysis.
bool isSimpleText(QStringView text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0300 || c == u'\r'; });
}

bool splitsSurrogatePair(QStringView text, qsizetype unit)
{
    return unit > 0 && unit < text.size() && text.at(unit - 1).isHighSurrogate() && text.at(unit).isLowSurrogate();
}

QTextBoundaryFinder finderOver(QStringView text, qsizetype position = 0)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    finder.setPosition(position);
    return finder;
}

// The finder's next boundary that is a real one; -1 past the end.
qsizetype nextBoundary(QTextBoundaryFinder& finder, QStringView text)
{
    qsizetype next = finder.toNextBoundary();
    while (next > 0 && splitsSurrogatePair(text, next))
        next = finder.toNextBoundary();
    return next;
}

qsizetype previousBoundary(QTextBoundaryFinder& finder, QStringView text)
{
    qsizetype previous = finder.toPreviousBoundary();
    while (previous > 0 && splitsSurrogatePair(text, previous))
        previous = finder.toPreviousBoundary();
    return previous;
}

// The end of the first `count` characters (the text's size when it is shorter).
qsizetype endOfLeading(QStringView text, qsizetype count)
{
    if (isSimpleText(text))
        return std::clamp<qsizetype>(count, 0, text.size());
    QTextBoundaryFinder finder = finderOver(text);
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count; ++taken) {
        const qsizetype next = nextBoundary(finder, text);
        if (next < 0)
            return text.size();
        end = next;
    }
    return end;
}

} // namespace

std::vector<qsizetype> graphemeBoundaries(QStringView text)
{
    std::vector<qsizetype> boundaries{0};
    QTextBoundaryFinder finder = finderOver(text);
    for (qsizetype next = nextBoundary(finder, text); next > 0 && next < text.size(); next = nextBoundary(finder, text))
        boundaries.push_back(next);
    if (!text.isEmpty())
        boundaries.push_back(text.size());
    return boundaries;
}

QStringList graphemes(const QString& text)
{
    const std::vector<qsizetype> boundaries = graphemeBoundaries(text);
    QStringList characters;
    for (std::size_t i = 1; i < boundaries.size(); ++i)
        characters.append(text.mid(boundaries[i - 1], boundaries[i] - boundaries[i - 1]));
    return characters;
}

qsizetype graphemeCount(QStringView text, qsizetype limit)
{
    if (isSimpleText(text))
        return std::min(text.size(), limit);
    QTextBoundaryFinder finder = finderOver(text);
    qsizetype count = 0;
    while (count < limit && nextBoundary(finder, text) > 0)
        ++count;
    return count;
}

QString leadingGraphemes(const QString& text, qsizetype count)
{
    return text.left(endOfLeading(text, count));
}

bool isGraphemeBoundary(QStringView text, qsizetype position)
{
    if (position <= 0 || position >= text.size())
        return true;
    const QChar before = text.at(position - 1);
    const QChar after = text.at(position);
    if (before.unicode() < 0x0300 && after.unicode() < 0x0300)
        return !(before == u'\r' && after == u'\n');
    return finderOver(text, position).isAtBoundary() && !splitsSurrogatePair(text, position);
}

qsizetype graphemesBefore(QStringView text, qsizetype position, qsizetype count)
{
    QTextBoundaryFinder finder = finderOver(text, position);
    qsizetype reached = position;
    for (qsizetype step = 0; step < count && reached > 0; ++step)
        reached = previousBoundary(finder, text);
    return std::max<qsizetype>(reached, 0);
}

qsizetype graphemesAfter(QStringView text, qsizetype position, qsizetype count)
{
    QTextBoundaryFinder finder = finderOver(text, position);
    qsizetype reached = position;
    for (qsizetype step = 0; step < count && reached >= 0 && reached < text.size(); ++step)
        reached = nextBoundary(finder, text);
    return reached < 0 ? text.size() : reached;
}

} // namespace qm
