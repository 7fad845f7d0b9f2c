// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/SubtitleUndoHistory.h"

namespace qm {

void SubtitleUndoHistory::push(const Segments& current, const std::optional<QString>& key)
{
    if (key && key == m_lastEditKey)
        return;
    m_lastEditKey = key;
    m_snapshots.push_back(current);
    while (m_snapshots.size() > limit)
        m_snapshots.pop_front();
}

std::optional<SubtitleUndoHistory::Segments> SubtitleUndoHistory::undo()
{
    if (m_snapshots.empty())
        return std::nullopt;
    Segments newest = std::move(m_snapshots.back());
    m_snapshots.pop_back();
    m_lastEditKey.reset();
    return newest;
}

} // namespace qm
