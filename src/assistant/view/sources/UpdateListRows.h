// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>

#include <algorithm>
#include <vector>

namespace qm {

// Replaces a list model's rows: when the new rows name the same items in the
// same order (by `key`), only the rows that differ are reported changed, so
// the view keeps its delegates and their focus; otherwise the model resets.
// `reset` runs its argument between the model's begin and end of a reset
// (which only the model itself may call).
template <typename Row, typename Key, typename Reset>
void updateListRows(QAbstractListModel& model, std::vector<Row>& current, std::vector<Row> next, Key key, Reset reset)
{
    const bool sameItems = std::equal(current.begin(), current.end(), next.begin(), next.end(),
                                      [&](const Row& a, const Row& b) { return key(a) == key(b); });
    if (!sameItems) {
        reset([&] { current = std::move(next); });
        return;
    }
    for (std::size_t row = 0; row < next.size(); ++row) {
        if (current[row] == next[row])
            continue;
        current[row] = std::move(next[row]);
        const QModelIndex index = model.index(static_cast<int>(row));
        emit model.dataChanged(index, index);
    }
}

} // namespace qm
