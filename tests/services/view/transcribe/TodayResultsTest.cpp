// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/HistoryItem.h"
#include "services/view/transcribe/TodayResultsModel.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace qm {
namespace {

HistoryItem createdAt(const QString& name, const QDateTime& time)
{
    HistoryItem item;
    item.sourceName = name;
    item.createdAt = time;
    return item;
}

const QDateTime noon{QDate(2026, 12, 17), QTime(12, 0), Qt::LocalTime};

// Only today's items, in the library's order, the first twelve of them.
TEST(TodayResultsTest, KeepsTheFirstTwelveOfTodayInTheLibrarysOrder)
{
    std::vector<HistoryItem> items;
    for (int i = 0; i < 15; ++i) {
        items.push_back(createdAt(QStringLiteral("today %1").arg(i), noon.addSecs(-60 * i)));
        if (i == 4)
            items.push_back(createdAt(QStringLiteral("yesterday"), noon.addDays(-1)));
    }
    const auto rows = TodayResultsModel::todayRows(items, noon);
    ASSERT_EQ(rows.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(rows[static_cast<size_t>(i)].sourceName, QStringLiteral("today %1").arg(i));
}

// The day is the local calendar day, whatever the time zone: midnight starts
// it, a minute before midnight belongs to the day before.
TEST(TodayResultsTest, TheDayStartsAtLocalMidnight)
{
    const QDateTime midnight{QDate(2026, 12, 17), QTime(0, 0), Qt::LocalTime};
    const std::vector<HistoryItem> items = {
        createdAt(QStringLiteral("at midnight"), midnight),
        createdAt(QStringLiteral("just before"), midnight.addSecs(-60)),
        createdAt(QStringLiteral("tomorrow"), midnight.addDays(1)),
    };
    const auto rows = TodayResultsModel::todayRows(items, noon);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].sourceName, QStringLiteral("at midnight"));
    EXPECT_TRUE(TodayResultsModel::todayRows(items, midnight.addDays(2)).empty());
}

} // namespace
} // namespace qm
