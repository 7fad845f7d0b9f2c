// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"
#include "library/internal/ItemOrder.h"

#include <QDateTime>
#include <QStringList>

#include <vector>

namespace qm::test {

// The time the minutes of timedItems count from.
inline QDateTime timedItemsStart()
{
    return QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
}

// Items whose creation times are the given minutes, named "<list> <n>" by
// their place in `minutes`, so that the order of equal times shows; in the
// library's order.
inline std::vector<HistoryItem> timedItems(const std::vector<int>& minutes, const QString& list)
{
    std::vector<HistoryItem> items;
    for (std::size_t i = 0; i < minutes.size(); ++i) {
        HistoryItem item;
        item.createdAt = timedItemsStart().addSecs(60 * minutes[i]);
        item.sourceName = QStringLiteral("%1 %2").arg(list).arg(i);
        item.text = QStringLiteral("text of ") + item.sourceName;
        items.push_back(item);
    }
    library::sortNewestFirst(items);
    return items;
}

inline QStringList namesOf(const std::vector<HistoryItem>& items)
{
    QStringList names;
    for (const HistoryItem& item : items)
        names.append(item.sourceName);
    return names;
}

} // namespace qm::test
