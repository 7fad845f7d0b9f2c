// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/IsoDate.h"

#include <QTimeZone>

namespace qm::isodate {

namespace {

// Reads exactly `count` ASCII digits at `pos`.
std::optional<int> digits(const QString& text, qsizetype pos, int count)
{
    if (pos + count > text.size())
        return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text.at(pos + i);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

bool expect(const QString& text, qsizetype pos, QChar c)
{
    return pos < text.size() && text.at(pos) == c;
}

struct Fields {
    int year, month, day, hour, minute, second;
};

std::optional<Fields> readDateAndTime(const QString& text)
{
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2);
    const auto minute = digits(text, 14, 2);
    const auto second = digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    if (!expect(text, 4, u'-') || !expect(text, 7, u'-') || !expect(text, 10, u'T') || !expect(text, 13, u':')
        || !expect(text, 16, u':'))
        return std::nullopt;
    return Fields{*year, *month, *day, *hour, *minute, *second};
}

// Reads ".ddd…" at pos; returns the milliseconds and moves pos past the digits.
std::optional<int> readFraction(const QString& text, qsizetype& pos)
{
    ++pos; // the dot
    const qsizetype start = pos;
    while (pos < text.size() && text.at(pos) >= u'0' && text.at(pos) <= u'9')
        ++pos;
    const qsizetype count = pos - start;
    if (count < 1 || count > 9)
        return std::nullopt;
    const QString millis = text.mid(start, qMin<qsizetype>(count, 3)).leftJustified(3, u'0');
    return millis.toInt();
}

// Reads "Z" or "±HH:MM" at pos, which must end the text; returns the offset in seconds.
std::optional<int> readZone(const QString& text, qsizetype pos)
{
    if (pos == text.size() - 1 && text.at(pos) == u'Z')
        return 0;
    if (pos + 6 != text.size() || (text.at(pos) != u'+' && text.at(pos) != u'-') || text.at(pos + 3) != u':')
        return std::nullopt;
    const auto hours = digits(text, pos + 1, 2);
    const auto minutes = digits(text, pos + 4, 2);
    if (!hours || !minutes || *hours > 23 || *minutes > 59)
        return std::nullopt;
    const int offset = (*hours * 60 + *minutes) * 60;
    return text.at(pos) == u'-' ? -offset : offset;
}

} // namespace

std::optional<QDateTime> parse(const QString& text, Fraction fraction)
{
    const auto fields = readDateAndTime(text);
    if (!fields)
        return std::nullopt;
    qsizetype pos = 19;
    int millis = 0;
    if (expect(text, pos, u'.')) {
        if (fraction == Fraction::Reject)
            return std::nullopt;
        const auto read = readFraction(text, pos);
        if (!read)
            return std::nullopt;
        millis = *read;
    }
    const auto offset = readZone(text, pos);
    if (!offset)
        return std::nullopt;
    const QDate date(fields->year, fields->month, fields->day);
    if (!date.isValid() || fields->hour > 23 || fields->minute > 59 || fields->second > 59)
        return std::nullopt;
    const QTime time(fields->hour, fields->minute, fields->second, millis);
    const QDateTime utc = QDateTime(date, time, QTimeZone(*offset)).toUTC();
    // An offset can carry the instant past either end of the four-digit years
    // ("9999-12-31T20:00:00-12:00" is in the year 10000 in UTC); `write` could
    // not give such a time back in a form this reader takes, so it is refused.
    if (utc.date().year() < 1 || utc.date().year() > 9999)
        return std::nullopt;
    return utc;
}

QString write(const QDateTime& time, Fraction fraction)
{
    const QDateTime utc = time.toUTC();
    const QString format = fraction == Fraction::Allow ? QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'")
                                                       : QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'");
    return utc.toString(format);
}

} // namespace qm::isodate
