// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistorySource.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace qm {

// One row of the library list: a folder header or a transcript. A folder
// header carries the folder's id and name; a transcript carries its own id and,
// when it sits in a folder, that folder's id.
struct LibraryListRow {
    bool isFolder = false;
    QUuid id;
    QString title;
    HistorySource source = HistorySource::file;
    QDateTime createdAt;
    QUuid folderID;
    bool indented = false;
    int itemCount = 0;     // folder headers: the folder's items in the list
    bool expanded = false; // folder headers: whether its items are listed

    bool operator==(const LibraryListRow&) const = default;
};

} // namespace qm
