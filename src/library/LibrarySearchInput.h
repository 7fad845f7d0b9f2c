// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUuid>

namespace qm {

// What the library search needs of one library item: its id, its text and its
// title (the item's source name).
struct LibrarySearchInput {
    QUuid id;
    QString text;
    QString title;
};

} // namespace qm
