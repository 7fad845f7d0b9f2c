// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"
#include "library/HistorySource.h"

#include <QUuid>

#include <vector>

namespace qm {

// What the library list reads of each of the store's items to filter, order
// and group it, in the store's order, side by side in a few megabytes. The
// items themselves lie hundreds of bytes apart: a pass over a hundred
// thousand of them waits for memory at every item, and the list made three
// such passes at every change of the query. Taken once per change of the
// library (a pass that reads each item once), then read in order; on any
// thread.
class LibraryItemFacts {
public:
    static constexpr int noFolder = -1;

    struct Fact {
        QUuid id;
        qint64 createdMs = 0;  // the creation time, milliseconds since the epoch
        int folder = noFolder; // the folder's number in folderIds()
        HistorySource source = HistorySource::file;
        bool operator==(const Fact&) const = default;
    };

    LibraryItemFacts() = default;
    explicit LibraryItemFacts(const std::vector<HistoryItem>& items);

    // Takes the facts at `positions` again from `items` (the list these
    // facts are of, its items at those places replaced), numbering the
    // folders as the list made afresh would: the first load's whole list
    // is made with its facts on the loading thread, and the items the main
    // thread listed meanwhile move into it. Each position below size().
    void takeAgainAt(const std::vector<std::size_t>& positions, const std::vector<HistoryItem>& items);

    bool operator==(const LibraryItemFacts&) const = default;

    std::size_t size() const { return m_facts.size(); }
    const Fact& operator[](std::size_t position) const { return m_facts[position]; }
    // The folders' ids, by their numbers, in the order first met.
    const std::vector<QUuid>& folderIds() const { return m_folderIds; }

private:
    std::vector<Fact> m_facts;
    std::vector<QUuid> m_folderIds;
};

} // namespace qm
