// SPDX-License-Identifier: GPL-3.0-or-later
// The library's order as the first load builds it, batch by batch.
#include "TimedItems.h"
#include "library/internal/ItemOrder.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <random>

namespace qm::test {
namespace {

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
        std::vector<HistoryItem> listed = timedItems(each.listed, QStringLiteral("listed"));
        const std::vector<HistoryItem> taken = timedItems(each.taken, QStringLiteral("taken"));
        std::vector<HistoryItem> expected = listed;
        expected.insert(expected.end(), taken.begin(), taken.end());
        std::stable_sort(expected.begin(), expected.end(),
            [](const HistoryItem& a, const HistoryItem& b) { return a.createdAt > b.createdAt; });

        listed.reserve(listed.size() + taken.size());
        library::mergeIntoNewestFirst(listed, taken);
        EXPECT_EQ(namesOf(listed), namesOf(expected));
        EXPECT_EQ(listed, expected) << "every item is whole";
        EXPECT_EQ(namesOf(library::mergeNewestFirst(timedItems(each.listed, QStringLiteral("listed")), taken)),
            namesOf(expected))
            << "the same order as the merge into a new list";
    }
}

} // namespace
} // namespace qm::test
