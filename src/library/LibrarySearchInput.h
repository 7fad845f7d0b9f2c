// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

#include <QString>
#include <QUuid>

namespace qm {

// What the library search needs of one library item: its id, its text and its
// title (the item's source name). An item listed without its text names its
// record file instead, which the search reads when it needs the text.
struct LibrarySearchInput {
    QUuid id;
    QString text;
    QString title;
    // The library folder, set when `text` was left out: the text is then in
    // the item's record file there. The folder's name is shared by every
    // input, so a list of a large library allocates nothing per item for it.
    QString recordDirectory;

    static LibrarySearchInput of(const HistoryItem& item) { return {item.id, item.text, item.sourceName, {}}; }
    // The same, naming the library folder `directory` when the text was left out.
    static LibrarySearchInput of(const HistoryItem& item, const QString& directory);
    // The record file that holds the text left out; empty when the text is at hand.
    QString recordFile() const;
    // The text, read from the record file when it was left out (empty when
    // that cannot be read). Any thread.
    QString wholeText() const;
};

} // namespace qm
