// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <optional>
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
    // Adds the document of `key`, above every key added before, whose
    // folded text holds these distinct runs, in any order.
    void add(qint64 key, const std::vector<quint64>& runs);
    // The rows by run, ascending; none when a run was wider than foldedRuns
    // makes them or the documents were too many to be told apart. The runs
    // are empty afterwards.
    std::optional<std::vector<std::pair<quint64, QByteArray>>> finish();

private:
    // Each (run, document) as one number, the run above the document's
    // place among those added, sorted once at the end: a table of every
    // run's documents missed in the cache at nearly every run of a
    // segment's hundreds of thousands, and was a tenth of a start without
    // the index.
    std::vector<quint64> m_pairs;
    std::vector<qint64> m_keys;
    bool m_kept = true;
};

} // namespace qm::library
