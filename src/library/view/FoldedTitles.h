// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace qm {

// The titles and folder names of the listed items, composed and folded as
// the literal matching compares them, one after another in one buffer.
// Until the matching of a query's texts arrives, the list filters its items
// by their titles and folders at every letter typed; comparing a hundred
// thousand of them one string at a time takes tens of milliseconds of the
// main thread, searching one buffer for the query's folded bytes about one.
class FoldedTitles {
public:
    explicit FoldedTitles(const std::vector<HistoryItem>& items);

    // For each item, in the order given, whether its title or folder name
    // holds `query` as containsLiterally finds it; none for a query the
    // bytes cannot answer for (one with a character outside the Basic
    // Multilingual Plane or a NUL), which is then compared string by string.
    std::optional<std::vector<bool>> holding(const QString& query) const;
    std::size_t itemCount() const { return m_itemStart.size() - 1; }

private:
    // Each item's folded title, a NUL, its folded folder name and a NUL.
    QByteArray m_folded;
    std::vector<qsizetype> m_itemStart; // where each item begins, and the end
};

} // namespace qm
