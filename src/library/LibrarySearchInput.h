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
    QString recordFile; // set when `text` was left out

    static LibrarySearchInput of(const HistoryItem& item) { return {item.id, item.text, item.sourceName, {}}; }
    // The same, naming the record file in `directory` when the text was left out.
    static LibrarySearchInput of(const HistoryItem& item, const QString& directory);
    // The text, read from the record file when it was left out (empty when
    // that cannot be read). Any thread.
    QString wholeText() const;
};

} // namespace qm
