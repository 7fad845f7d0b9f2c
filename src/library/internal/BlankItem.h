// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

namespace qm::library {

// An item whose fields the caller sets, the id and the time among them. A
// default-made item draws a random id, some two microseconds from the
// system's generator, which every one of a large library's decoded and
// outlined items paid for nothing; this copies one made once. Any thread.
inline HistoryItem blankItem()
{
    static const HistoryItem blank = [] {
        HistoryItem item;
        item.id = QUuid();
        return item;
    }();
    return blank;
}

} // namespace qm::library
