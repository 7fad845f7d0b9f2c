// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/WholeList.h"

#include "library/internal/ItemOrder.h"

#include <algorithm>
#include <utility>

namespace qm::library {

namespace {

// Leaves out of `items` the rooms left empty and the records read for an
// item the store listed itself, keeping the order of the rest.
void dropUnfilled(std::vector<HistoryItem>& items, const std::vector<std::size_t>& rooms,
    const std::vector<bool>& filled, const QSet<QUuid>& added)
{
    std::size_t kept = 0;
    std::size_t nextRoom = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool isRoom = nextRoom < rooms.size() && rooms[nextRoom] == i;
        const bool drop = isRoom ? !filled[nextRoom] : added.contains(items[i].id);
        nextRoom += isRoom ? 1 : 0;
        if (drop)
            continue;
        if (kept != i)
            items[kept] = std::move(items[i]);
        ++kept;
    }
    items.erase(items.begin() + std::ptrdiff_t(kept), items.end());
}

} // namespace

std::vector<HistoryItem> WholeList::filledWith(std::vector<HistoryItem> listed, const QSet<QUuid>& added)
{
    QHash<QUuid, std::size_t> roomOf; // by id, the room's number in `rooms`
    roomOf.reserve(qsizetype(rooms.size()));
    for (std::size_t i = 0; i < rooms.size(); ++i)
        roomOf.insert(items[rooms[i]].id, i);
    std::vector<bool> filled(rooms.size(), false);
    std::vector<HistoryItem> others; // the listed items without a room of their own
    for (HistoryItem& item : listed) {
        const auto room = added.contains(item.id) ? roomOf.constEnd() : roomOf.constFind(item.id);
        if (room != roomOf.constEnd() && !filled[*room] && items[rooms[*room]].createdAt == item.createdAt) {
            items[rooms[*room]] = std::move(item);
            filled[*room] = true;
        } else {
            others.push_back(std::move(item));
        }
    }
    const bool everyRoomFilled = std::find(filled.begin(), filled.end(), false) == filled.end();
    const bool copiesOfAdded = !added.isEmpty()
        && std::any_of(items.begin(), items.end(), [&](const HistoryItem& item) { return added.contains(item.id); });
    if (others.empty() && everyRoomFilled && !copiesOfAdded) {
        if (facts)
            facts->takeAgainAt(rooms, items);
        return std::move(items);
    }
    facts.reset();
    // A new transcript listed while loading, or an edit that moved an item:
    // rare, and one merge of the whole list settles it.
    dropUnfilled(items, rooms, filled, added);
    sortNewestFirst(others);
    return mergeNewestFirst(std::move(others), std::move(items));
}

} // namespace qm::library
