// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

namespace qm::library {

// The postings of one token in one segment of the library index (the
// documents written by one batch): for each document that holds the token,
// in ascending key order, its key, its title's count and its passages'
// counts (encodeCounts). Kept as one blob per token and segment, so that a
// token's postings are a few rows whatever the number of documents, and a
// batch of documents writes one row per token it holds instead of one per
// token and document.
class SegmentPostings {
public:
    struct Posting {
        qint64 document = 0;
        int titleCount = 0;
        QByteArrayView counts; // encodeCounts' bytes
    };

    // Appends one document's posting; keys must ascend.
    void add(qint64 document, int titleCount, QByteArrayView counts);
    bool isEmpty() const { return m_bytes.isEmpty(); }
    const QByteArray& bytes() const { return m_bytes; }

    // Hands each posting of `bytes` to `take` in their order until it
    // returns false. False for bytes that are not of this form.
    static bool read(QByteArrayView bytes, const std::function<bool(const Posting&)>& take);

private:
    QByteArray m_bytes;
    qint64 m_last = 0;
};

} // namespace qm::library
