// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/BodiesAtHand.h"

namespace qm::library {

// Keeps recent items in a deque with a running byte total, which has to change with every item
// added or removed.
void BodiesAtHand::keep(const HistoryItem& item)
{
    // Dropping an earlier copy first keeps one entry per id.
    forget(item.id);
    m_items.push_front(item);
    m_bytesAtHand += item.bodyBytes();
    // With a limit of 100 bytes, keeping 80 after 50 drops the 50.
    while (m_items.size() > 1 && (m_items.size() > m_count || m_bytesAtHand > m_bytes)) {
        m_bytesAtHand -= m_items.back().bodyBytes();
        m_items.pop_back();
    }
}

void BodiesAtHand::forget(const QUuid& id)
{
    std::erase_if(m_items, [&](const HistoryItem& kept) {
        if (kept.id != id)
            return false;
        m_bytesAtHand -= kept.bodyBytes();
        return true;
    });
}

HistoryItem BodiesAtHand::bodyOf(const HistoryItem& item) const
{
    if (item.hasBody())
        return item;
    for (const HistoryItem& kept : m_items) {
        if (kept.id != item.id)
            continue;
        // Only the text and segments come from the kept copy; other fields stay the caller's.
        HistoryItem whole = item;
        whole.outline.reset();
        whole.text = kept.text;
        whole.segments = kept.segments;
        return whole;
    }
    return item;
}

} // namespace qm::library
