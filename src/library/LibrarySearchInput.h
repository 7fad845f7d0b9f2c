// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

#include <QString>
#include <QUuid>

namespace qm {

// What the library search needs of one library item: its id, its text and its
// title (the item's source name).
struct LibrarySearchInput {
    QUuid id;
    QString text;
    QString title;

    static LibrarySearchInput of(const HistoryItem& item) { return {item.id, item.text, item.sourceName}; }
};

} // namespace qm
