// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistorySegment.h"

#include <QString>

#include <deque>
#include <optional>
#include <vector>

namespace qm {

// The subtitle editor's undo steps: full snapshots of the segment list taken
// before each edit, the newest 200 kept. An edit may carry a key naming the
// field it changes ("text 3", "start 3", "end 3"); an edit with the same key
// as the one before joins its step, so a run of keystrokes in one field is
// undone at once. An edit without a key always records and ends any run.
class SubtitleUndoHistory {
public:
    using Segments = std::vector<HistorySegment>;

    static constexpr std::size_t limit = 200;

    static QString textKey(int index) { return QStringLiteral("text ") + QString::number(index); }
    static QString startKey(int index) { return QStringLiteral("start ") + QString::number(index); }
    static QString endKey(int index) { return QStringLiteral("end ") + QString::number(index); }

    // Records `current` (the list before the edit) under `key`.
    void push(const Segments& current, const std::optional<QString>& key);
    // Takes the newest snapshot back out and ends any run; nothing when empty.
    std::optional<Segments> undo();

    bool isEmpty() const { return m_snapshots.empty(); }
    std::size_t size() const { return m_snapshots.size(); }
    const std::optional<QString>& lastEditKey() const { return m_lastEditKey; }

private:
    std::deque<Segments> m_snapshots;
    std::optional<QString> m_lastEditKey;
};

} // namespace qm
