// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/HeldRecords.h"

#include "library/internal/BlankItem.h"
#include "library/internal/ItemOrder.h"

#include <algorithm>
#include <iterator>

namespace qm::library {

bool HeldRecords::listsNow(const std::vector<HistoryItem>& batch)
{
    if (batch.empty())
        return m_held.empty();
    // Once one batch is held the rest are too: they come in the order read,
    // as merged batches would be placed.
    if (!m_held.empty())
        return false;
    const bool appends = m_listedCount == 0 || !(batch.front().createdAt > m_oldestListed);
    if (!appends && m_listedCount <= m_listedAtMost && m_listedCount + batch.size() > m_listedAtMost)
        return false;
    noteListed(batch);
    return true;
}

void HeldRecords::noteListed(const std::vector<HistoryItem>& batch)
{
    m_oldestListed = m_listedCount == 0 ? batch.back().createdAt : std::min(m_oldestListed, batch.back().createdAt);
    m_listedCount += batch.size();
    if (m_listedCount > m_listedAtMost) {
        m_listed = {}; // never held back for: the list is large already
        return;
    }
    std::vector<std::pair<QDateTime, QUuid>> keys;
    keys.reserve(batch.size());
    for (const HistoryItem& item : batch)
        keys.emplace_back(item.createdAt, item.id);
    // Of equal times the records listed before come first, as the list's merge places them.
    const auto kept = std::ptrdiff_t(m_listed.size());
    m_listed.insert(m_listed.end(), keys.begin(), keys.end());
    std::inplace_merge(m_listed.begin(), m_listed.begin() + kept, m_listed.end(),
        [](const auto& a, const auto& b) { return a.first > b.first; });
}

void HeldRecords::hold(std::vector<HistoryItem> batch, QHash<QUuid, QStringList> files, bool outlined)
{
    m_held.insert(m_held.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
    for (auto file = files.begin(); file != files.end(); ++file)
        m_heldFiles[file.key()].append(file.value());
    m_outlined = m_outlined || outlined;
}

WholeList HeldRecords::wholeList()
{
    sortNewestFirst(m_held);
    if (m_outlined) {
        for (HistoryItem& item : m_held) {
            if (item.hasBody())
                item = item.outlined();
        }
    }
    WholeList whole;
    whole.items.reserve(m_listed.size() + m_held.size());
    whole.rooms.reserve(m_listed.size());
    auto held = m_held.begin();
    for (auto listed = m_listed.begin(); listed != m_listed.end() || held != m_held.end();) {
        // Of equal times the listed records come first, as in a merge of the held into the list.
        if (held == m_held.end() || (listed != m_listed.end() && !(held->createdAt > listed->first))) {
            HistoryItem room = blankItem();
            room.createdAt = listed->first;
            room.id = listed->second;
            whole.rooms.push_back(whole.items.size());
            whole.items.push_back(std::move(room));
            ++listed;
        } else {
            whole.items.push_back(std::move(*held));
            ++held;
        }
    }
    m_held.clear();
    whole.recordFiles = std::exchange(m_heldFiles, {});
    whole.outlined = m_outlined;
    whole.facts.emplace(whole.items);
    return whole;
}

} // namespace qm::library
