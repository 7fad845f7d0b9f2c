// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/IndexedChunkRef.h"
#include "library/IndexedDocument.h"

#include <memory>
#include <stop_token>
#include <utility>
#include <vector>

namespace qm {

// An inverted index over the passages of a fixed list of indexed documents:
// for every token, the passages that hold it and how often, and the documents
// whose title holds it. Scoring a query then touches only the passages that
// hold one of its tokens, with the same BM25 results as scoring every passage.
class LexicalPostings {
public:
    // Passages are numbered in document order, then passage order.
    explicit LexicalPostings(std::vector<std::shared_ptr<const IndexedDocument>> documents);

    // Whether this index was built over exactly `documents`, in this order.
    bool covers(const std::vector<std::shared_ptr<const IndexedDocument>>& documents) const;

    // BM25 scores by passage number for the query's token numbers (none: the
    // token occurs nowhere); 0 for a passage with none of them.
    std::vector<double> scores(const std::vector<std::optional<int>>& queryTokenIds, std::stop_token token) const;

    std::size_t passageCount() const { return m_passages.size(); }
    // The passages in their numbering, and the documents they come from.
    const std::vector<IndexedChunkRef>& passages() const { return m_passages; }
    const std::vector<std::shared_ptr<const IndexedDocument>>& documents() const { return m_documents; }
    qint64 memoryBytes() const;

private:
    struct Posting {
        std::uint32_t passage;
        std::uint32_t count;
    };

    std::vector<std::shared_ptr<const IndexedDocument>> m_documents;
    std::vector<std::uint32_t> m_firstPassage;     // by document, plus the total at the end
    std::vector<IndexedChunkRef> m_passages;
    std::vector<std::uint32_t> m_passageLength;
    std::vector<std::vector<Posting>> m_postings;       // by token number
    std::vector<std::vector<Posting>> m_titlePostings;  // by token number: (document, count)
    double m_totalLength = 0;
};

} // namespace qm
