// SPDX-License-Identifier: GPL-3.0-or-later
// The first load's batches as the list takes them while the folder is read,
// and the whole list the held ones come in at the end.
#include "TimedItems.h"
#include "library/internal/HeldRecords.h"
#include "library/internal/ItemOrder.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <algorithm>
#include <functional>

namespace qm::test {
namespace {

const QDateTime start = timedItemsStart();

const HistoryItem& named(const std::vector<HistoryItem>& items, const QString& name)
{
    return *std::find_if(items.begin(), items.end(), [&](const HistoryItem& item) { return item.sourceName == name; });
}

// What the store does to its list while the rest of the folder is read, as
// its own functions do it: `listed` is its list, `held` what the load holds
// (for the ids of records it has read but not listed), `added` the ids of
// the items it listed itself.
struct Meanwhile {
    const char* name;
    std::function<void(std::vector<HistoryItem>& listed, const std::vector<HistoryItem>& held, QSet<QUuid>& added)> act;
    bool merged = false; // the whole list is merged with the store's, not filled
};

// The folders of the batches below: one of a listed item, one each of two
// held ones, the first held the newer.
const QUuid listedFolder = QUuid::createUuidV5(QUuid(), QStringLiteral("listed folder"));
const QUuid newerHeldFolder = QUuid::createUuidV5(QUuid(), QStringLiteral("newer held folder"));
const QUuid olderHeldFolder = QUuid::createUuidV5(QUuid(), QStringLiteral("older held folder"));

// A new transcript (or a record the store writes) goes to the front and
// replaces a listed copy of its id, as listNewRecord does.
void listNew(std::vector<HistoryItem>& listed, QSet<QUuid>& added, HistoryItem item)
{
    std::erase_if(listed, [&](const HistoryItem& listedItem) { return listedItem.id == item.id; });
    added.insert(item.id);
    listed.insert(listed.begin(), std::move(item));
}

const Meanwhile meanwhile[] = {
    {"nothing", [](auto&, const auto&, auto&) {}},
    {"a listed item renamed",
        [](auto& listed, const auto&, auto&) { listed[1].sourceName = QStringLiteral("renamed"); }},
    {"a listed item outlined", [](auto& listed, const auto&, auto&) { listed[0] = listed[0].outlined(); }},
    // The newest item moves into the older held folder, which is met first
    // from then on; the listed folder's only item leaves it.
    {"listed items moved between folders",
        [](auto& listed, const auto&, auto&) {
            listed[0].folderID = olderHeldFolder;
            const auto inFolder = std::find_if(listed.begin(), listed.end(),
                [](const HistoryItem& item) { return item.folderID == listedFolder; });
            inFolder->folderID.reset();
        }},
    {"a new transcript listed",
        [](auto& listed, const auto&, auto& added) {
            HistoryItem fresh = timedItems({10'000}, QStringLiteral("fresh")).front();
            listNew(listed, added, fresh);
        },
        true},
    {"a held record's new transcript listed before the load read it",
        [](auto& listed, const auto& held, auto& added) {
            HistoryItem mine = held[2];
            mine.sourceName = QStringLiteral("mine");
            listNew(listed, added, mine);
        },
        true},
    {"a listed record listed again as a new transcript",
        [](auto& listed, const auto&, auto& added) {
            HistoryItem mine = listed[2];
            mine.sourceName = QStringLiteral("mine");
            listNew(listed, added, mine);
        },
        true},
    {"a listed item's time changed",
        [](auto& listed, const auto&, auto&) {
            listed[0].createdAt = start.addSecs(-60);
            listed[0].sourceName = QStringLiteral("moved");
        },
        true},
};

// Whatever the store did while the rest was read, the whole list holds every
// record once, the store's own version of each it changed or listed itself
// (never the copy read from its file), in the library's order, with the
// listed items first among equal times, as merging every batch would have
// placed them. The list takes batches until a merge would move more than it
// allows, unless the batch only appends, and holds every batch after the
// first held one.
TEST(HeldRecords, TheWholeListHoldsEveryRecordOnceWithWhatTheStoreDidMeanwhile)
{
    std::vector<std::vector<HistoryItem>> batches;
    batches.push_back(timedItems({300, 200}, QStringLiteral("b0")));
    batches.push_back(timedItems({150, 120, 120}, QStringLiteral("b1"))); // appends
    batches.push_back(timedItems({130, 125, 110}, QStringLiteral("b2"))); // merges: 8 listed
    batches.push_back(timedItems({135, 115, 105, 101}, QStringLiteral("b3"))); // past 10 listed: held
    batches.push_back(timedItems({90, 20}, QStringLiteral("b4")));             // would append, held after b3
    batches.push_back(timedItems({140, 120, 110, 100, 300}, QStringLiteral("b5"))); // times equal to listed ones
    const std::vector<bool> listsNow{true, true, true, false, false, false};
    batches[0][1].folderID = listedFolder;
    batches[3][0].folderID = newerHeldFolder;
    batches[4][1].folderID = olderHeldFolder;

    for (const Meanwhile& each : meanwhile) {
        SCOPED_TRACE(each.name);
        library::HeldRecords held(10);
        std::vector<HistoryItem> listed;
        std::vector<HistoryItem> heldItems;
        for (std::size_t i = 0; i < batches.size(); ++i) {
            const bool now = held.listsNow(batches[i]);
            EXPECT_EQ(now, listsNow[i]) << "batch " << i;
            if (now) {
                listed.reserve(listed.size() + batches[i].size());
                library::mergeIntoNewestFirst(listed, batches[i]);
            } else {
                held.hold(batches[i], {{batches[i].front().id, {QStringLiteral("/copy.json")}}}, false);
                heldItems.insert(heldItems.end(), batches[i].begin(), batches[i].end());
            }
        }
        ASSERT_TRUE(held.holdsAny());
        QSet<QUuid> added;
        each.act(listed, heldItems, added);

        std::vector<HistoryItem> expected = listed;
        std::copy_if(heldItems.begin(), heldItems.end(), std::back_inserter(expected),
            [&](const HistoryItem& item) { return !added.contains(item.id); });
        std::stable_sort(expected.begin(), expected.end(),
            [](const HistoryItem& a, const HistoryItem& b) { return a.createdAt > b.createdAt; });

        library::WholeList whole = held.wholeList();
        EXPECT_EQ(whole.rooms.size(), std::size_t(8));
        EXPECT_EQ(whole.recordFiles.size(), 3);
        const std::vector<HistoryItem> filled = whole.filledWith(listed, added);
        EXPECT_EQ(namesOf(filled), namesOf(expected));
        EXPECT_EQ(filled, expected) << "every item whole, as the store left it";
        // The facts made with the whole list are those of the filled list,
        // folders numbered as first met; a merged list comes without them.
        ASSERT_EQ(whole.facts.has_value(), !each.merged);
        if (whole.facts)
            EXPECT_EQ(*whole.facts, LibraryItemFacts(filled));
    }
}

// Once the list is larger than what it takes while loading (a start from
// the index lists every unchanged record first), a batch goes to it as it
// comes: holding it back would only delay it.
TEST(HeldRecords, AListLargeAlreadyTakesEveryBatch)
{
    library::HeldRecords held(4);
    EXPECT_TRUE(held.listsNow(timedItems({90, 80, 70}, QStringLiteral("index"))));
    EXPECT_TRUE(held.listsNow(timedItems({60, 50, 40}, QStringLiteral("index")))) << "appends, past the limit";
    EXPECT_TRUE(held.listsNow(timedItems({85, 45}, QStringLiteral("changed"))));
    EXPECT_TRUE(held.listsNow({}));
    EXPECT_FALSE(held.holdsAny());
}

// The held records come as outlines once the load said the library is past
// what the list holds of the texts, those held before it said so included.
TEST(HeldRecords, HeldRecordsAreOutlinedOnTheLoadsThread)
{
    library::HeldRecords held(1);
    ASSERT_TRUE(held.listsNow(timedItems({50}, QStringLiteral("listed"))));
    const std::vector<HistoryItem> first = timedItems({60, 40}, QStringLiteral("first"));
    ASSERT_FALSE(held.listsNow(first));
    held.hold(first, {}, false);
    held.hold({timedItems({30}, QStringLiteral("second")).front().outlined()}, {}, true);
    const library::WholeList whole = held.wholeList();
    EXPECT_TRUE(whole.outlined);
    ASSERT_EQ(whole.items.size(), std::size_t(4));
    for (std::size_t i = 0; i < whole.items.size(); ++i) {
        const bool room = std::find(whole.rooms.begin(), whole.rooms.end(), i) != whole.rooms.end();
        EXPECT_EQ(whole.items[i].hasBody(), room) << i;
    }
    EXPECT_EQ(named(whole.items, QStringLiteral("first 1")).outline->leadingText(), QStringLiteral("text of first 1"));
}

} // namespace
} // namespace qm::test
