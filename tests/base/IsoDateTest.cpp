// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/IsoDate.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace qm::isodate {
namespace {

// Checks the strict reading of ISO 8601 date-times and their writing in UTC. Texts from a table go
// through parse; an accepted instant is written back with write and compared as text, and a
// rejected one must leave the optional empty. The second test starts from a date with an offset,
// checks both forms of write, and reads the short form back.
struct Case {
    const char* text;
    Fraction fraction;
    const char* expectedUtc; // nullptr when the text must be rejected
};

TEST(IsoDate, StrictParsingTable)
{
    // The offset is subtracted to reach UTC: 10:00 at +02:00 is 08:00Z, and 10:00 at -05:30 is
    // 15:30Z. Nine fraction digits are read and kept to the millisecond, but ten are refused. In
    // the last two rows the written year is in range and the instant is not: 20:00 at -12:00 on
    // the last day of 9999 is 08:00Z in year 10000.
    const Case cases[] = {
        {"2024-05-01T10:00:00Z", Fraction::Reject, "2024-05-01T10:00:00.000Z"},
        {"2024-05-01T10:00:00+02:00", Fraction::Reject, "2024-05-01T08:00:00.000Z"},
        {"2024-05-01T10:00:00-05:30", Fraction::Reject, "2024-05-01T15:30:00.000Z"},
        {"2024-05-01T10:00:00.5Z", Fraction::Allow, "2024-05-01T10:00:00.500Z"},
        {"2024-05-01T10:00:00.123456789Z", Fraction::Allow, "2024-05-01T10:00:00.123Z"},
        {"2024-02-29T23:59:59Z", Fraction::Reject, "2024-02-29T23:59:59.000Z"},
        {"9999-12-31T23:59:59+00:00", Fraction::Reject, "9999-12-31T23:59:59.000Z"},
        {"0001-01-01T00:00:00Z", Fraction::Reject, "0001-01-01T00:00:00.000Z"},
        // Rejected: fractions where not allowed, lenient forms Qt would accept.
        {"2024-05-01T10:00:00.5Z", Fraction::Reject, nullptr},
        {"2024-05-01T10:00:00.Z", Fraction::Allow, nullptr},
        {"2024-05-01T10:00:00.1234567890Z", Fraction::Allow, nullptr},
        {"2024-05-01T10:00:00", Fraction::Reject, nullptr},
        {"2024-05-01 10:00:00Z", Fraction::Reject, nullptr},
        {"2024-05-01t10:00:00z", Fraction::Reject, nullptr},
        {"2024-05-01T10:00Z", Fraction::Reject, nullptr},
        {"2024-5-01T10:00:00Z", Fraction::Reject, nullptr},
        {"2023-02-29T10:00:00Z", Fraction::Reject, nullptr},
        {"2024-05-01T24:00:00Z", Fraction::Reject, nullptr},
        {"2024-05-01T10:60:00Z", Fraction::Reject, nullptr},
        {"2024-05-01T10:00:60Z", Fraction::Reject, nullptr},
        {"2024-05-01T10:00:00+0200", Fraction::Reject, nullptr},
        {"2024-05-01T10:00:00+24:00", Fraction::Reject, nullptr},
        {"2024-05-01T10:00:00Z ", Fraction::Reject, nullptr},
        {" 2024-05-01T10:00:00Z", Fraction::Reject, nullptr},
        {"2024-05-01", Fraction::Reject, nullptr},
        {"", Fraction::Reject, nullptr},
        // The offset carries the instant outside the years the writer can write.
        {"9999-12-31T20:00:00-12:00", Fraction::Reject, nullptr},
        {"0001-01-01T00:30:00+01:00", Fraction::Reject, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parse(QString::fromUtf8(c.text), c.fraction);
        if (c.expectedUtc == nullptr) {
            EXPECT_FALSE(parsed.has_value());
            continue;
        }
        // Stops here on an empty result, since the next line dereferences it.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(write(*parsed, Fraction::Allow), QString::fromUtf8(c.expectedUtc));
    }
}

TEST(IsoDate, WritesUtcWithWholeSeconds)
{
    // The zone is 7200 seconds ahead of UTC, so 12:30:15.250 there is 10:30:15.250Z.
    const QDateTime local(QDate(2024, 5, 1), QTime(12, 30, 15, 250), QTimeZone(7200));
    EXPECT_EQ(write(local), QStringLiteral("2024-05-01T10:30:15Z"));
    EXPECT_EQ(write(local, Fraction::Allow), QStringLiteral("2024-05-01T10:30:15.250Z"));
    EXPECT_EQ(parse(write(local)), QDateTime(QDate(2024, 5, 1), QTime(10, 30, 15), QTimeZone::utc()));
}

} // namespace
} // namespace qm::isodate
