// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"
#include "library/LibraryItemFacts.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <cstddef>
#include <optional>
#include <vector>

namespace qm::library {

// The first load's whole list, made on the loading thread once every record
// is read: the records it held back, in the library's order, with a room at
// the place of each record the list took while loading (a blank item with
// that record's id and time). The main thread moves its listed items into
// their rooms instead of merging the held records into its list: a merge
// moves every listed item behind the first place it inserts at, some 300
// bytes each, which at 100,000 items held the main thread for tens of
// milliseconds.
struct WholeList {
    std::vector<HistoryItem> items;
    std::vector<std::size_t> rooms; // the places in `items` of the rooms, in the library's order
    QHash<QUuid, QStringList> recordFiles; // of the held records
    bool outlined = false; // the held records are outlines, and those listed before are to be
    // What the list reads of `items`, made with them on the loading thread:
    // made on the main thread, a pass over a hundred thousand items was a
    // third of the turn that takes the whole list. After filledWith, those
    // of the filled list, or none when it had to be merged.
    std::optional<LibraryItemFacts> facts;

    // The whole list with `listed` (the store's items, in the library's
    // order) moved into their rooms. An item the store listed itself
    // (`added`: a new transcript, newer than its file) takes the place of
    // the record read for its id; so does a listed item whose time changed.
    // Those, and rooms whose item the store no longer lists, are settled by
    // one merge, as a batch would have been: of equal times the store's own
    // items come first. Nothing listed is lost and nothing is listed twice.
    std::vector<HistoryItem> filledWith(std::vector<HistoryItem> listed, const QSet<QUuid>& added);
};

} // namespace qm::library
