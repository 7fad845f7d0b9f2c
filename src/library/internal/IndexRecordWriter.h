// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/LibraryIndex.h"

#include <vector>

namespace qm::library {

class IndexConnection;
struct PreparedRecord;
class TermNumbers;

// Writes the library index's rows of whole records: each file's stamp and
// outline (the records table) and its whole item with its folded text (the
// items table), replacing what was kept of the same file. Their postings are
// written apart (IndexSegmentWriter). Within the caller's transaction.
class IndexRecordWriter {
public:
    explicit IndexRecordWriter(IndexConnection& connection) : m_connection(connection) {}

    // What the index keeps of one record, made on any thread (LibraryIndex::prepare).
    static PreparedRecord prepare(const QString& path, const LibraryIndex::FileStamp& stamp, const HistoryItem& item,
        TermNumbers& numbers);
    // False when a row cannot be written.
    bool write(const std::vector<LibraryIndex::Entry>& entries);
    // The same from prepared rows: gives each record its document's key; its
    // rows' bytes are the caller's to let go of.
    bool writePrepared(std::vector<PreparedRecord>& records);

private:
    IndexConnection& m_connection;
};

} // namespace qm::library
