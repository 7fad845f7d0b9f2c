// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/SegmentRuns.h"

#include "library/internal/RadixSort.h"
#include "library/internal/RunDocuments.h"

#include <utility>

namespace qm::library {

namespace {

// A run takes 41 bits (foldedRuns), a document's place the 23 below it.
constexpr int placeBits = 23;
constexpr quint64 placeMask = (quint64(1) << placeBits) - 1;
constexpr int runBits = 64 - placeBits;

} // namespace

void SegmentRuns::add(qint64 key, const std::vector<quint64>& runs)
{
    const auto place = quint64(m_keys.size());
    m_kept = m_kept && place <= placeMask;
    m_keys.push_back(key);
    if (!m_kept)
        return;
    for (const quint64 run : runs) {
        m_kept = m_kept && !(run >> runBits);
        m_pairs.push_back(run << placeBits | place);
    }
}

std::optional<std::vector<std::pair<quint64, QByteArray>>> SegmentRuns::finish()
{
    if (!std::exchange(m_kept, true)) {
        m_pairs = {};
        m_keys.clear();
        return std::nullopt;
    }
    std::vector<std::pair<quint64, QByteArray>> rows;
    if (!m_pairs.empty())
        sortByRadix(m_pairs, placeBits); // each run's places were added in order
    // Ascending by run and, within a run, by place, which is by key.
    std::vector<qint64> documents;
    for (std::size_t i = 0; i < m_pairs.size();) {
        const quint64 run = m_pairs[i] >> placeBits;
        documents.clear();
        for (; i < m_pairs.size() && m_pairs[i] >> placeBits == run; ++i)
            documents.push_back(m_keys[std::size_t(m_pairs[i] & placeMask)]);
        rows.emplace_back(run, encodeRunDocuments(documents));
    }
    m_pairs = {};
    m_keys.clear();
    return rows;
}

} // namespace qm::library
