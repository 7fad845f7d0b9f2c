// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/prompt/CitationMarkerPresentation.h"

#include <QRegularExpression>

namespace qm::CitationMarkerPresentation {
namespace {

const QRegularExpression& markerWithID()
{
    static const QRegularExpression pattern(u"\\[QM-CIT:([A-Za-z0-9_-]{1,96})\\]"_qs);
    return pattern;
}

bool isHorizontalSpace(QChar character)
{
    return character == u' ' || character == u'\t';
}

// Where a removed marker's cut starts: the spaces before it go with it, so
// "big [m]." reads "big." and "Paris [m] is" reads "Paris is".
qsizetype cutStart(const QString& text, qsizetype markerStart)
{
    qsizetype start = markerStart;
    while (start > 0 && isHorizontalSpace(text.at(start - 1)))
        --start;
    return start;
}

// A marker at the start of a line takes the spaces after it instead.
qsizetype cutEnd(const QString& text, qsizetype start, qsizetype markerEnd)
{
    const bool atLineStart = start == 0 || text.at(start - 1) == u'\n';
    if (!atLineStart)
        return markerEnd;
    qsizetype end = markerEnd;
    while (end < text.size() && isHorizontalSpace(text.at(end)))
        ++end;
    return end;
}

// Text with the markers cut out; `replacement` gives what an allowed marker
// becomes (nothing for the plain text).
template<typename Replacement>
QString rewriteMarkers(const QString& text, const QStringList& allowedIDs, Replacement replacement)
{
    QString rewritten;
    qsizetype copiedUpTo = 0;
    QRegularExpressionMatchIterator matches = markerWithID().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qsizetype number = allowedIDs.indexOf(match.captured(1));
        const QString shown = number >= 0 ? replacement(number + 1) : QString();
        if (!shown.isEmpty()) {
            rewritten += text.mid(copiedUpTo, match.capturedStart() - copiedUpTo) + shown;
            copiedUpTo = match.capturedEnd();
            continue;
        }
        const qsizetype start = qMax(copiedUpTo, cutStart(text, match.capturedStart()));
        rewritten += text.mid(copiedUpTo, start - copiedUpTo);
        copiedUpTo = cutEnd(text, start, match.capturedEnd());
    }
    return rewritten + text.mid(copiedUpTo);
}

} // namespace

PresentedCitationText presentCitationMarkers(const QString& text, const QStringList& allowedIDs)
{
    return {rewriteMarkers(text, allowedIDs, [](qsizetype number) { return u'[' + QString::number(number) + u']'; }),
            rewriteMarkers(text, allowedIDs, [](qsizetype) { return QString(); })};
}

} // namespace qm::CitationMarkerPresentation
