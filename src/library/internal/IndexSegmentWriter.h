// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/LibraryIndex.h"

#include <optional>
#include <vector>

namespace qm::library {

struct BuiltSegment;
class LetGoQueue;
class IndexConnection;
class IndexTerms;
struct PreparedRecord;

// Writes the search's rows of records kept before (IndexRecordWriter) as
// the library index's next segment: their documents, their tokens' postings
// and their folded texts' runs, under each item's key. Within the caller's
// transaction.
class IndexSegmentWriter {
public:
    IndexSegmentWriter(IndexConnection& connection, IndexTerms& terms) : m_connection(connection), m_terms(terms) {}

    // The segment of records prepared and written before, made on any
    // thread (LibraryIndex::buildSegment). Lets go of the records, their
    // cut items through `release` when there is one.
    static BuiltSegment build(std::vector<PreparedRecord>& records, qint64 termsGiven, LetGoQueue* release);
    // Writes a built segment with the tokens the terms table lacks; false
    // when it is not complete, a row cannot be written or a document's key
    // is no longer its record's.
    bool writeBuilt(const BuiltSegment& segment);
    // Cuts the entries' items, whose records are written, numbers their
    // tokens and writes them as one segment; false when a row cannot be
    // written.
    bool writeItems(const std::vector<LibraryIndex::Entry>& entries);

private:
    std::optional<qint64> nextSegment();
    bool write(const BuiltSegment& built);

    IndexConnection& m_connection;
    IndexTerms& m_terms;
};

} // namespace qm::library
