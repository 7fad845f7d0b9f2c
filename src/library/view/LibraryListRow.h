// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

#include <QString>
#include <QUuid>

#include <type_traits>

namespace qm {

// One row of the library list: a folder header or a transcript. A transcript
// carries its own id and the listed item it shows; a folder header its
// folder's id and the two items its label and date come from. The list reads
// their fields when asked. Rows copy nothing of an item and own nothing, so
// that making, copying and moving the rows of a hundred thousand items is a
// copy of their bytes: clearing a query lists every item again at once.
struct LibraryListRow {
    // Transcripts: the store's item. Read only until the list is recomputed
    // after the store changed its items, as are the folder headers' items.
    const HistoryItem* item = nullptr;
    const HistoryItem* named = nullptr;  // folder headers: the item whose folder name is the label
    const HistoryItem* newest = nullptr; // folder headers: the folder's newest item in the list
    QUuid id;
    int itemCount = 0; // folder headers: the folder's items in the list
    bool isFolder = false;
    bool indented = false;
    bool expanded = false; // folder headers: whether its items are listed

    // What the row shows as its title; `fallbackName` for a folder whose
    // items carry no name for it.
    QString title(const QString& fallbackName = QString()) const
    {
        if (!isFolder)
            return item ? item->sourceName : QString();
        if (!named)
            return QString();
        return named->folderName ? *named->folderName : fallbackName;
    }

    // The same row showing the same while the store's items are those it
    // was made from: a transcript's fields are its item's, a folder's label
    // and date its items'.
    bool operator==(const LibraryListRow& other) const
    {
        if (isFolder != other.isFolder || id != other.id || item != other.item || indented != other.indented)
            return false;
        return !isFolder
            || (itemCount == other.itemCount && expanded == other.expanded && named == other.named
                && newest == other.newest);
    }

    // Names no item any more: for a row that leaves the list while the
    // store may have let its items go already.
    void letGo()
    {
        item = nullptr;
        named = nullptr;
        newest = nullptr;
    }
};

static_assert(std::is_trivially_copyable_v<LibraryListRow>, "the rows of every item are copied as bytes");

} // namespace qm
