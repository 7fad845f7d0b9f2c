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

} // namespace qm::library
