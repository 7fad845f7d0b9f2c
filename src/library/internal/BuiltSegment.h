// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace qm::library {

// The rows of one segment of the library index, encoded and in the order of
// their tables' keys (SegmentBuilder), so that writing them only binds and
// steps statements. Made on any thread; written on the index's.
struct BuiltSegment {
    struct Document {
        qint64 key = 0;
        QByteArray path;     // the record file's, in UTF-8: the key is checked against it when written
        QByteArray id;       // the item's id, its 16 bytes
        QByteArray title;    // in UTF-8
        QByteArray passages; // encodePassages
        QByteArray terms;    // encodeNumberSet of its token numbers
    };
    std::vector<Document> documents;                 // ascending by key
    std::vector<std::pair<qint64, QByteArray>> postings; // by token number, ascending: SegmentPostings' bytes
    std::vector<std::pair<quint64, QByteArray>> runs;    // by run, ascending: encodeRunDocuments
    // Every token of the segment that came with its text, once each, so that
    // the terms table can be given those it lacks before a posting names them.
    std::vector<std::pair<qint64, QString>> terms;
    // False when a token had no number: nothing of it is to be written.
    bool complete = true;
};

} // namespace qm::library
