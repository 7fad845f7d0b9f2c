// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"
#include "library/internal/WholeList.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QUuid>

#include <cstddef>
#include <utility>
#include <vector>

namespace qm::library {

// Decides, on the first load's thread, which of its batches the list takes
// while the folder is read and which wait until every record is read. A
// batch costs the main thread a merge that moves every listed item behind
// the first place it inserts at; records read from their files come in no
// order of time, so past a few thousand listed items each merge would move
// nearly all of them. The list takes a batch while the merge stays small,
// or when it only appends (the index's batches, newest first), or when the
// list is large already (a start from the index whose changed records come
// after it: holding them would only delay them). From the first batch held,
// the rest are held too, and they come as one whole list with rooms for
// what was listed (WholeList). Any one thread.
class HeldRecords {
public:
    explicit HeldRecords(std::size_t listedAtMost)
        : m_listedAtMost(listedAtMost)
    {
    }

    // Whether the batch (in the library's order) goes to the list now; if
    // so it counts as listed.
    bool listsNow(const std::vector<HistoryItem>& batch);
    void hold(std::vector<HistoryItem> batch, QHash<QUuid, QStringList> files, bool outlined);
    bool holdsAny() const { return !m_held.empty(); }
    // The held records in the library's order with a room for every listed
    // one; outlines when the load said so (made here, off the main thread).
    WholeList wholeList();

private:
    void noteListed(const std::vector<HistoryItem>& batch);

    std::size_t m_listedAtMost;
    std::size_t m_listedCount = 0;
    QDateTime m_oldestListed;
    // The time and id of every listed record, in the library's order, while
    // the listed are few enough to be held back for.
    std::vector<std::pair<QDateTime, QUuid>> m_listed;
    std::vector<HistoryItem> m_held; // in the order read
    QHash<QUuid, QStringList> m_heldFiles;
    bool m_outlined = false;
};

} // namespace qm::library
