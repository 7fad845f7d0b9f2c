// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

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
    // Empty, for add(); room for about `expectedItems`.
    explicit FoldedTitles(std::size_t expectedItems = 0);
    explicit FoldedTitles(const std::vector<HistoryItem>& items);

    // The next item's title and folder name (none when it has no folder).
    void add(const QString& title, const QString* folder);

    // For each item, in the order given, whether its title or folder name
    // holds `query` as containsLiterally finds it; none for a query the
    // bytes cannot answer for (one with a character outside the Basic
    // Multilingual Plane or a NUL), which is then compared string by string.
    std::optional<std::vector<bool>> holding(const QString& query) const;
    std::size_t itemCount() const { return m_itemStart.size(); }

    // How far ahead of the item being added the callers ask for the texts
    // of the items to come: each lies apart in memory, and waiting for it is
    // most of the cost of folding it, so the waits are made to overlap.
    static constexpr std::size_t textsAhead = 32;

private:
    void append(const QString& text);
    void appendGenerally(const QString& text);
    void endText();
    void room(std::size_t more);

    // Each item's folded title, a NUL, its folded folder name and a NUL:
    // the first m_used bytes.
    std::vector<char> m_folded;
    std::size_t m_used = 0;
    std::vector<std::size_t> m_itemStart; // where each item begins
};

} // namespace qm
