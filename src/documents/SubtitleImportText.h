// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::SubtitleImport {

// The text without the white space at its ends, line breaks excepted: a time
// or field keeps a line break that belongs to it.
inline QString trimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c.isSpace() && c != QLatin1Char('\n'); };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace qm::SubtitleImport
