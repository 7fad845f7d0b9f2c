// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

#include <algorithm>
#include <vector>

namespace qm::library {

// The library's order: newest first; items of equal time keep their order.
inline void sortNewestFirst(std::vector<HistoryItem>& items)
{
    std::stable_sort(items.begin(), items.end(),
        [](const HistoryItem& a, const HistoryItem& b) { return a.createdAt > b.createdAt; });
}

} // namespace qm::library
