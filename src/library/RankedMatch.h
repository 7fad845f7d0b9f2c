// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUuid>

#include <cstdint>
#include <vector>

namespace qm {

// One library search result: the item, the fused score of its best passage,
// that passage's index among the item's passages and the passage on one line.
struct RankedMatch {
    QUuid itemID;
    double score = 0;
    std::int64_t chunkIndex = 0;
    QString snippet;

    friend bool operator==(const RankedMatch&, const RankedMatch&) = default;
};

// The items of the matches, in their order.
std::vector<QUuid> rankedItemIds(const std::vector<RankedMatch>& matches);

} // namespace qm
