// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace qm {

// The rows of the library list that changed, gathered into stretches of
// neighbours as they are added in ascending order: a change of every row is
// then reported once, not once per row.
class LibraryChangedRows {
public:
    void add(std::size_t row)
    {
        if (!m_stretches.empty() && m_stretches.back().second + 1 == row)
            m_stretches.back().second = row;
        else
            m_stretches.emplace_back(row, row);
    }
    // Each stretch's first and last row.
    const std::vector<std::pair<std::size_t, std::size_t>>& stretches() const { return m_stretches; }

private:
    std::vector<std::pair<std::size_t, std::size_t>> m_stretches;
};

} // namespace qm
