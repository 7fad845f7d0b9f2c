// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PlaceholderFormat.h"

namespace qm {
namespace {

bool isConversion(QChar character)
{
    return character == u'@' || character == u'd' || character == u'i' || character == u'u'
           || character == u's';
}

// Reads the placeholder that starts at `format[at]` (the character after "%").
// Returns its length (0 when it is none) and, for a numbered one, its index.
qsizetype readPlaceholder(const QString& format, qsizetype at, int& position)
{
    qsizetype cursor = at;
    position = 0;
    while (cursor < format.size() && format.at(cursor).isDigit())
        ++cursor;
    if (cursor > at) {
        // Digits count only as an argument number closed by "$", so a width such as "%5d" is no
        // placeholder.
        if (cursor >= format.size() || format.at(cursor) != u'$')
            return 0;
        position = format.mid(at, cursor - at).toInt();
        ++cursor;
    }
    while (cursor < format.size() && format.at(cursor) == u'l')
        ++cursor;
    if (cursor >= format.size() || !isConversion(format.at(cursor)))
        return 0;
    // Counted from after the "%": "%1$d" gives 3.
    return cursor + 1 - at;
}

} // namespace

// One pass from left to right; inserted arguments are not scanned again, so a "%d" inside one
// stays as text.
QString formatPlaceholders(const QString& format, const QStringList& arguments)
{
    QString out;
    out.reserve(format.size());
    qsizetype nextArgument = 0;
    for (qsizetype index = 0; index < format.size(); ++index) {
        if (format.at(index) != u'%' || index + 1 >= format.size()) {
            out += format.at(index);
            continue;
        }
        if (format.at(index + 1) == u'%') {
            out += u'%';
            ++index;
            continue;
        }
        int position = 0;
        const qsizetype length = readPlaceholder(format, index + 1, position);
        const qsizetype argument = position > 0 ? position - 1 : nextArgument;
        if (length == 0 || argument >= arguments.size()) {
            // Only the "%" is copied here; the characters after it follow as ordinary text in the
            // next rounds.
            out += format.at(index);
            continue;
        }
        // Numbered placeholders leave the running position alone.
        if (position == 0)
            ++nextArgument;
        out += arguments.at(argument);
        // Lands on the placeholder's last character, and the loop's own step moves past it: "%ld"
        // at 0 has length 2, so scanning resumes at 3.
        index += length;
    }
    return out;
}

} // namespace qm
