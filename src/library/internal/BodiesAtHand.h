// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

#include <QUuid>

#include <deque>

namespace qm::library {

// The last few items with their bodies (texts and segments) that the
// library store read or saved, newest first, bounded in number and in bytes
// (HistoryItem::bodyBytes): showing one of them again reads nothing. The
// newest one stays whatever its size: it is the one being shown.
class BodiesAtHand {
public:
    BodiesAtHand(std::size_t count, qint64 bytes) : m_count(count), m_bytes(bytes) {}

    void keep(const HistoryItem& item);
    void forget(const QUuid& id);
    // The item with its body when it has one or it is kept at hand; else the item.
    HistoryItem bodyOf(const HistoryItem& item) const;
    // The bytes of the bodies kept now.
    qint64 bytes() const { return m_bytesAtHand; }

private:
    const std::size_t m_count;
    const qint64 m_bytes;
    std::deque<HistoryItem> m_items;
    qint64 m_bytesAtHand = 0;
};

} // namespace qm::library
