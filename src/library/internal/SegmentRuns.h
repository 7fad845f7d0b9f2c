// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <unordered_map>
#include <utility>
#include <vector>

namespace qm::library {

// The rows of one segment's runs of folded bytes (foldedRuns): for each run,
// the documents that hold it (encodeRunDocuments), gathered as documents
// are added in ascending order of their keys. Apart from the segment's
// postings (SegmentBuilder), so that a load builds the two on two threads:
// a segment's runs are as much work as its postings.
class SegmentRuns {
public:
    // Adds the document of `key`, whose folded text holds these distinct runs.
    void add(qint64 key, const std::vector<quint64>& runs);
    // The rows by run, ascending; the runs are empty afterwards.
    std::vector<std::pair<quint64, QByteArray>> finish();

private:
    std::unordered_map<quint64, std::vector<qint64>> m_documents;
};

} // namespace qm::library
