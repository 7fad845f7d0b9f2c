// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// Where the find bar stands among the rows with hits. The position counts rows,
// not hits: "2/5" beside "12 matches" is the second of five rows.
class FindPosition {
public:
    FindPosition() = default;
    explicit FindPosition(int rowCount) : m_rowCount(rowCount) {}

    int rowCount() const { return m_rowCount; }
    // None until the first step.
    std::optional<int> index() const { return m_index; }

    // Moves one row forward (positive delta) or back, wrapping at both ends.
    // The first step goes to the first row, or to the last when going back.
    // Does nothing without rows.
    void step(int delta);

    // "–/2" before any step, "1/2" after the first; empty without rows.
    QString text() const;

    // "%d matches" filled with the total, or "No matches", in the interface language.
    static QString countText(int total);

private:
    int m_rowCount = 0;
    std::optional<int> m_index;
};

} // namespace qm
