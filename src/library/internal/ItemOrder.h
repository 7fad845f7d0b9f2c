// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace qm::library {

// The library's order: newest first; items of equal time keep their order.
inline void sortNewestFirst(std::vector<HistoryItem>& items)
{
    const auto newer = [](const HistoryItem& a, const HistoryItem& b) { return a.createdAt > b.createdAt; };
    // A list already in order (a worker sorted it) is left as it is: moving
    // every item of a large library through a sort would hold the main thread.
    if (!std::is_sorted(items.begin(), items.end(), newer))
        std::stable_sort(items.begin(), items.end(), newer);
}

// Two lists in the library's order as one; of equal times, the first list's
// items come first, as a stable sort of the two joined would place them.
inline std::vector<HistoryItem> mergeNewestFirst(std::vector<HistoryItem> first, std::vector<HistoryItem> second)
{
    // A batch older than everything listed (the load reads the newest
    // first) goes at the end without moving the listed items.
    if (second.empty() || first.empty() || !(second.front().createdAt > first.back().createdAt)) {
        if (first.empty())
            return second;
        first.insert(first.end(), std::make_move_iterator(second.begin()), std::make_move_iterator(second.end()));
        return first;
    }
    std::vector<HistoryItem> merged;
    merged.reserve(first.size() + second.size());
    std::merge(std::make_move_iterator(first.begin()), std::make_move_iterator(first.end()),
        std::make_move_iterator(second.begin()), std::make_move_iterator(second.end()), std::back_inserter(merged),
        [](const HistoryItem& a, const HistoryItem& b) { return a.createdAt > b.createdAt; });
    return merged;
}

// Merges `batch` (in the library's order) into `into` (the same) where it
// is: of equal times, `into`'s items come first, as mergeNewestFirst places
// them. The batch goes into the room the list has kept (reserve) and only the
// items older than its newest move, through a buffer the batch's size: the
// list of a large library is neither copied nor allocated again for every
// batch the load hands over.
inline void mergeIntoNewestFirst(std::vector<HistoryItem>& into, std::vector<HistoryItem> batch)
{
    const auto kept = std::ptrdiff_t(into.size());
    into.insert(into.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
    std::inplace_merge(into.begin(), into.begin() + kept, into.end(),
        [](const HistoryItem& a, const HistoryItem& b) { return a.createdAt > b.createdAt; });
}

} // namespace qm::library
