// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/SegmentRuns.h"

#include "library/internal/RunDocuments.h"

#include <algorithm>

namespace qm::library {

void SegmentRuns::add(qint64 key, const std::vector<quint64>& runs)
{
    for (const quint64 run : runs)
        m_documents[run].push_back(key);
}

std::vector<std::pair<quint64, QByteArray>> SegmentRuns::finish()
{
    std::vector<std::pair<quint64, QByteArray>> rows;
    rows.reserve(m_documents.size());
    for (const auto& [run, documents] : m_documents)
        rows.emplace_back(run, encodeRunDocuments(documents));
    // In the order of the table's keys, so that the rows are appended.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_documents.clear();
    return rows;
}

} // namespace qm::library
