// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/FailureDetail.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The detail line names the source only when it says something, shows a time
// only when one is known, and is absent when it would show neither.
TEST(FailureDetailTest, ShowsOnlyTheLabelsThatSaySomething)
{
    const QDateTime seen{QDate(2026, 12, 17), QTime(15, 0), Qt::UTC};
    struct Case {
        const char* name;
        QString source;
        std::optional<QDateTime> seenAt;
        bool shown;
        QString expectedSource;
        bool hasTime;
    };
    const Case cases[] = {
        {"nothing", QString(), std::nullopt, false, QString(), false},
        {"blanks only", QStringLiteral(" \n\t "), std::nullopt, false, QString(), false},
        {"blanks with a time", QStringLiteral("  "), seen, true, QString(), true},
        {"a source without a time", QStringLiteral("Interview.m4a"), std::nullopt, true,
         QStringLiteral("Interview.m4a"), false},
        {"both", QStringLiteral("Interview.m4a"), seen, true, QStringLiteral("Interview.m4a"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FailureDetail detail = FailureDetail::of(c.source, c.seenAt);
        EXPECT_EQ(detail.shown(), c.shown);
        EXPECT_EQ(detail.source, c.expectedSource);
        EXPECT_EQ(!detail.time.isEmpty(), c.hasTime);
    }
}

} // namespace
} // namespace qm
