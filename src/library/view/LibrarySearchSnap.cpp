// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/LibraryLiteralMatching.h"

#include "library/HistoryItemFile.h"

namespace qm {

// Copies the fields a search reads out of an item, and for an item without its body also the
// directory from which recordFile() builds the record's path.
LibrarySearchSnap LibrarySearchSnap::of(const HistoryItem& item)
{
    return {item.id, item.text, item.sourceName, item.folderName.value_or(QString()), {}};
}

LibrarySearchSnap LibrarySearchSnap::of(const HistoryItem& item, const QString& directory)
{
    LibrarySearchSnap snap = of(item);
    // An item with its body leaves recordDirectory empty, which makes recordFile() return an empty
    // path.
    if (!item.hasBody())
        snap.recordDirectory = directory;
    return snap;
}

QString LibrarySearchSnap::recordFile() const
{
    return recordDirectory.isEmpty() ? QString() : historyfile::filePath(recordDirectory, id);
}

} // namespace qm
