// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

namespace qm {

// Where the items a search answered with are in the store's items, in the
// answer's order, worked out on the search's worker from the snaps it
// searched. The list filters and orders by these places instead of looking
// up the id of each of a hundred thousand listed items, which was most of
// its main thread's work at a change of the query. Read only while the
// library has not changed since those snaps were taken (the store then
// holds `itemCount` items, in the snaps' order).
struct LibraryAnswerPlaces {
    std::vector<std::size_t> positions;
    std::size_t itemCount = 0;
};

} // namespace qm
