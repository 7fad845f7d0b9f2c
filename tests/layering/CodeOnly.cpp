// SPDX-License-Identifier: GPL-3.0-or-later
#include "layering/CodeOnly.h"

#include <QRegularExpression>
#include <QStringList>

namespace qm::test {
namespace {

// A quote inside a number (10'000, 0xFF'FF) separates digits; after a
// literal's prefix (u'{', L'x', u8'a') it opens a character literal.
bool isDigitSeparator(const QString& code, qsizetype quote)
{
    // Walks back to where the token before the quote begins: 0xFF'FF leads to 0, a digit, while
    // u'{' leads to the letter u.
    qsizetype start = quote;
    while (start > 0 && (code[start - 1].isLetterOrNumber() || code[start - 1] == u'_'))
        --start;
    return start < quote && code[start].isDigit();
}

} // namespace

// One pass from left to right, so the opener met first wins: a // within a string goes with the
// string, and a quote within a comment opens nothing.
QString codeOnly(const QString& source)
{
    QString code = source;
    const auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to && i < code.size(); ++i) {
            if (code[i] != u'\n')
                code[i] = u' ';
        }
    };
    static const QRegularExpression rawStart(QStringLiteral(R"re(R"([^(\s]{0,16})\()re"));
    qsizetype i = 0;
    while (i < code.size()) {
        const QChar c = code[i];
        const QChar next = i + 1 < code.size() ? code[i + 1] : QChar();
        if (c == u'/' && next == u'/') {
            const qsizetype end = code.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? code.size() : end;
            blank(i, stop);
            i = stop;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = code.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? code.size() : end + 2;
            blank(i, stop);
            // Anchored at i, since an unanchored match would find a raw string further on and
            // blank the code before it.
            i = stop;
        } else if (const auto raw = c == u'R' ? rawStart.match(code, i, QRegularExpression::NormalMatch,
                                                               QRegularExpression::AnchorAtOffsetMatchOption)
                                              : QRegularExpressionMatch();
                   raw.hasMatch()) {
            // Closing needs the same delimiter: R"x(a)"b)x" ends at )x", not at the first )".
            const QString close = u')' + raw.captured(1) + u'"';
            const qsizetype end = code.indexOf(close, raw.capturedEnd());
            const qsizetype stop = end < 0 ? code.size() : end + close.size();
            blank(i, stop);
            i = stop;
        } else if (c == u'"' || (c == u'\'' && !isDigitSeparator(code, i))) {
            // A prefixed literal (u"", L'', u8'') starts at its quote all the same.
            qsizetype j = i + 1;
            // A backslash takes the next character with it, so \" does not close the literal; a
            // bare newline ends it, which keeps a stray quote to its own line.
            while (j < code.size() && code[j] != c && code[j] != u'\n')
                j += code[j] == u'\\' ? 2 : 1;
            blank(i, j + 1);
            i = j + 1;
        } else {
            ++i;
        }
    }
    return code;
}

QList<int> codeLinesMatching(const QString& source, const QRegularExpression& pattern)
{
    QList<int> lines;
    const QStringList text = codeOnly(source).split(u'\n');
    for (int i = 0; i < text.size(); ++i) {
        // Lines are matched singly, so a pattern cannot span two.
        if (pattern.match(text[i]).hasMatch())
            lines << i + 1;
    }
    return lines;
}

} // namespace qm::test
