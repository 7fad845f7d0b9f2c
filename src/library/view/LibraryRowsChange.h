// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/LibraryListRow.h"

#include <cstddef>
#include <vector>

namespace qm {

// How the library list's rows become new ones: the rows between their common
// beginning and their common end (the same rows by kind and id) are removed
// and the new ones inserted there, so that a single insertion, removal or
// edit touches only its own rows.
struct LibraryRowsChange {
    std::size_t head = 0;     // the rows kept at the beginning
    std::size_t removed = 0;  // the old rows after them that go
    std::size_t inserted = 0; // the new rows in their place

    static LibraryRowsChange between(const std::vector<LibraryListRow>& from, const std::vector<LibraryListRow>& to)
    {
        const auto sameRow = [](const LibraryListRow& a, const LibraryListRow& b) {
            return a.isFolder == b.isFolder && a.id == b.id;
        };
        const std::size_t oldCount = from.size();
        const std::size_t newCount = to.size();
        std::size_t head = 0;
        while (head < oldCount && head < newCount && sameRow(from[head], to[head]))
            ++head;
        std::size_t tail = 0;
        while (tail < oldCount - head && tail < newCount - head
               && sameRow(from[oldCount - 1 - tail], to[newCount - 1 - tail]))
            ++tail;
        return {head, oldCount - head - tail, newCount - head - tail};
    }
};

} // namespace qm
