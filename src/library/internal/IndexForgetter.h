// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <vector>

namespace qm::library {

class IndexConnection;

// Takes record files out of the library index: their documents, their
// postings and runs out of the segments that hold them (a segment left
// without documents loses all its rows), and optionally their records.
// Within the caller's transaction.
class IndexForgetter {
public:
    explicit IndexForgetter(IndexConnection& connection) : m_connection(connection) {}

    // With `records`, their record and item rows go too; else those stay,
    // to be written again. False when a row cannot be read or written.
    bool forgetPaths(const QStringList& paths, bool records);

private:
    bool forgetInSegment(qint64 segment, const std::vector<qint64>& documents);
    bool forgetRunsInSegment(qint64 segment, const std::vector<qint64>& documents);

    IndexConnection& m_connection;
};

} // namespace qm::library
