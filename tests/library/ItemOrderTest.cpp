// SPDX-License-Identifier: GPL-3.0-or-later
// The library's order as the first load builds it, batch by batch.
#include "library/internal/ItemOrder.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <random>

namespace qm::test {
namespace {

// Items whose creation times are the given minutes, named by their place in
// the list they are made for, so that the order of equal times shows.
std::vector<HistoryItem> itemsAt(const std::vector<int>& minutes, const QString& list)
{
    const QDateTime start(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    std::vector<HistoryItem> items;
    for (std::size_t i = 0; i < minutes.size(); ++i) {
        HistoryItem item;
        item.id = QUuid::createUuid();
        item.createdAt = start.addSecs(60 * minutes[i]);
        item.sourceName = QStringLiteral("%1 %2").arg(list).arg(i);
        item.text = QStringLiteral("text of ") + item.sourceName;
        items.push_back(item);
    }
    library::sortNewestFirst(items);
    return items;
}

QStringList namesOf(const std::vector<HistoryItem>& items)
{
    QStringList names;
    for (const HistoryItem& item : items)
        names.append(item.sourceName);
    return names;
}

// A batch merged into the list where it is holds what a stable sort of the
// list followed by the batch holds, in that order (of equal times the
// listed items first), and keeps every item whole, wherever the batch falls.
TEST(ItemOrder, ABatchMergedIntoTheListIsPlacedAsAStableSortWould)
{
    std::mt19937 random(93);
    std::vector<int> manyListed(300);
    std::vector<int> manyTaken(120);
    for (int& minute : manyListed)
        minute = int(random() % 200);
    for (int& minute : manyTaken)
        minute = int(random() % 200);
    const struct {
        const char* name;
        std::vector<int> listed;
        std::vector<int> taken;
    } cases[] = {
        {"older than every listed item", {50, 40, 30}, {20, 10}},
        {"newer than every listed item", {50, 40, 30}, {90, 80, 70}},
        {"interleaved, with equal times", {50, 40, 40, 30, 10}, {60, 40, 35, 30, 30, 5}},
        {"all at one time", {7, 7, 7}, {7, 7}},
        {"into an empty list", {}, {3, 2, 1}},
        {"an empty batch", {3, 2, 1}, {}},
        {"many, at random", manyListed, manyTaken},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        std::vector<HistoryItem> listed = itemsAt(each.listed, QStringLiteral("listed"));
        const std::vector<HistoryItem> taken = itemsAt(each.taken, QStringLiteral("taken"));
        std::vector<HistoryItem> expected = listed;
        expected.insert(expected.end(), taken.begin(), taken.end());
        std::stable_sort(expected.begin(), expected.end(),
            [](const HistoryItem& a, const HistoryItem& b) { return a.createdAt > b.createdAt; });

        listed.reserve(listed.size() + taken.size());
        library::mergeIntoNewestFirst(listed, taken);
        EXPECT_EQ(namesOf(listed), namesOf(expected));
        EXPECT_EQ(listed, expected) << "every item is whole";
        EXPECT_EQ(namesOf(library::mergeNewestFirst(itemsAt(each.listed, QStringLiteral("listed")), taken)),
            namesOf(expected))
            << "the same order as the merge into a new list";
    }
}

} // namespace
} // namespace qm::test
