// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/internal/BuiltSegment.h"
#include "library/internal/CutItem.h"
#include "library/internal/SegmentPostings.h"

#include <map>
#include <set>
#include <vector>

namespace qm::library {

// Gathers the documents of one segment, added in ascending order of their
// keys, into its rows: each document's own, and per token the documents
// that hold it; the runs of their folded texts go to SegmentRuns. It needs
// no database, so a library's load builds one segment on threads of its own
// while the index's thread writes the one before.
class SegmentBuilder {
public:
    // `knownTerms`: about how many tokens the index numbers, which sizes the
    // table of postings by number.
    explicit SegmentBuilder(qsizetype knownTerms);

    // Adds the document of `key`; every token of `item` must be numbered
    // (false otherwise, and the segment is not complete). The item is the
    // caller's to let go of; its runs, which another thread may be reading,
    // are not touched.
    bool add(qint64 key, QByteArray path, QByteArray id, QByteArray title, CutItem& item);
    // The segment's rows but the runs; the builder is empty afterwards.
    BuiltSegment finish();

private:
    // The postings by token number: the numbers are given out one after
    // another, so most are kept in a vector by number; a number far past
    // those (only a damaged table has one) goes to a map.
    SegmentPostings& postingsOf(qint64 term);

    BuiltSegment m_built;
    qint64 m_denseLimit;
    std::vector<SegmentPostings> m_dense;
    std::map<qint64, SegmentPostings> m_sparse;
    // Which token numbers m_built.terms holds already, by number.
    std::vector<bool> m_termSeen;
    std::set<qint64> m_sparseTermSeen;
};

} // namespace qm::library
