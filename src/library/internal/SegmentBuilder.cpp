// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/SegmentBuilder.h"

#include "library/internal/ItemPassages.h"

#include <algorithm>

namespace qm::library {

// Gathers documents into the rows of one segment. add writes the document's own row, notes each
// token text the first time it comes, and appends a posting per token; finish hands the rows out
// and clears the tables for another segment. Token numbers below m_denseLimit index vectors that
// grow as needed, the others go to a map and a set. The limit is twice the known tokens plus 4096,
// so 1000 known give 6096.
SegmentBuilder::SegmentBuilder(qsizetype knownTerms)
    : m_denseLimit(qint64(std::max<qsizetype>(knownTerms, 0)) * 2 + 4096)
{
}

SegmentPostings& SegmentBuilder::postingsOf(qint64 term)
{
    if (term < 0 || term >= m_denseLimit)
        return m_sparse[term];
    if (std::size_t(term) >= m_dense.size())
        m_dense.resize(std::size_t(term) + 1);
    // The reference holds only until the next call, which may resize the vector and move its
    // elements.
    return m_dense[std::size_t(term)];
}

bool SegmentBuilder::add(qint64 key, QByteArray path, QByteArray id, QByteArray title, CutItem& item)
{
    std::vector<qint64> termIds;
    termIds.reserve(item.terms.size());
    for (CutTerm& term : item.terms) {
        // No document row or posting has been added yet at this point, but texts of earlier tokens
        // may have been moved into m_built.terms.
        if (term.id < 0) {
            m_built.complete = false;
            return false;
        }
        termIds.push_back(term.id);
        if (term.text.isEmpty())
            continue;
        const bool dense = term.id < m_denseLimit;
        // Growing to at least double spares a resize for each new number: with 100 flags, token
        // 100 makes it 200.
        if (dense && std::size_t(term.id) >= m_termSeen.size())
            m_termSeen.resize(std::max(std::size_t(term.id) + 1, m_termSeen.size() * 2));
        bool added = false;
        if (dense) {
            added = !m_termSeen[std::size_t(term.id)];
            m_termSeen[std::size_t(term.id)] = true;
        } else {
            added = m_sparseTermSeen.insert(term.id).second;
        }
        if (added)
            m_built.terms.emplace_back(term.id, std::move(term.text));
    }
    m_built.documents.push_back({key, std::move(path), std::move(id), std::move(title), encodePassages(item.passages),
        encodeNumberSet(std::move(termIds))});
    // The tokens' counts lie one after another in item.counts, each token giving only its end:
    // ends of 3 and 5 mean bytes 0 to 2 and 3 to 4.
    qsizetype countsStart = 0;
    for (const CutTerm& term : item.terms) {
        postingsOf(term.id).add(key, term.titleCount,
            QByteArrayView(item.counts).sliced(countsStart, term.countsEnd - countsStart));
        countsStart = term.countsEnd;
    }
    return true;
}

BuiltSegment SegmentBuilder::finish()
{
    BuiltSegment built = std::exchange(m_built, {});
    // In the order of the tables' keys, so that the rows are appended.
    for (std::size_t term = 0; term < m_dense.size(); ++term) {
        // Numbers that no document of this segment holds leave empty entries in the vector.
        if (!m_dense[term].isEmpty())
            built.postings.emplace_back(qint64(term), m_dense[term].bytes());
    }
    // These numbers are at or past m_denseLimit, so following the vector keeps the whole list
    // ascending.
    for (const auto& [term, postings] : m_sparse)
        built.postings.emplace_back(term, postings.bytes());
    m_dense.clear();
    m_sparse.clear();
    m_termSeen.clear();
    m_sparseTermSeen.clear();
    return built;
}

} // namespace qm::library
