// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace qm {

// One row of the library list: a folder header or a transcript. A folder
// header carries the folder's id, name and newest date; a transcript carries
// its own id and the listed item it shows, whose fields the list reads when
// asked. Rows copy nothing of a transcript: building the rows of a hundred
// thousand items then touches no title, which is what made every change of
// the query cost tens of milliseconds.
struct LibraryListRow {
    bool isFolder = false;
    QUuid id;
    // Transcripts: the store's item. Read only until the list is recomputed
    // after the store changed its items.
    const HistoryItem* item = nullptr;
    QString folderName;         // folder headers: the label
    QDateTime folderNewestDate; // folder headers: the date of the newest item
    bool indented = false;
    int itemCount = 0;     // folder headers: the folder's items in the list
    bool expanded = false; // folder headers: whether its items are listed

    // What the row shows as its title.
    const QString& title() const { return item ? item->sourceName : folderName; }

    // The same row showing the same: a transcript's fields are its item's.
    bool operator==(const LibraryListRow& other) const
    {
        if (isFolder != other.isFolder || id != other.id || item != other.item || indented != other.indented)
            return false;
        return !isFolder
            || (itemCount == other.itemCount && expanded == other.expanded && folderName == other.folderName
                && folderNewestDate == other.folderNewestDate);
    }
};

} // namespace qm
