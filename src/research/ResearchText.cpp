// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchText.h"

#include "base/text/Graphemes.h"

#include <QList>

#include <unicode/uchar.h>

namespace qm {

bool isWhiteSpaceScalar(char32_t scalar)
{
    return u_isUWhiteSpace(UChar32(scalar));
}

bool isAlphanumericScalar(char32_t scalar)
{
    return (U_GET_GC_MASK(UChar32(scalar)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

bool containsAlphanumerics(const QString& text)
{
    for (const char32_t scalar : text.toUcs4()) {
        if (isAlphanumericScalar(scalar))
            return true;
    }
    return false;
}

QString trimmedText(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isWhiteSpaceScalar(text.at(start).unicode()))
        ++start;
    while (end > start && isWhiteSpaceScalar(text.at(end - 1).unicode()))
        --end;
    return text.mid(start, end - start);
}

std::optional<qsizetype> endOfLastWhiteSpace(const QString& text, qsizetype from, qsizetype to)
{
    for (qsizetype after = to; after > from;) {
        const qsizetype start = graphemesBefore(text, after, 1);
        const QChar c = text.at(start);
        const bool pair = c.isHighSurrogate() && start + 1 < text.size() && text.at(start + 1).isLowSurrogate();
        if (isWhiteSpaceScalar(pair ? QChar::surrogateToUcs4(c, text.at(start + 1)) : c.unicode()))
            return after;
        after = start;
    }
    return std::nullopt;
}

} // namespace qm
