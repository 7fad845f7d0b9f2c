// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <map>

namespace qm {

// The hits of the find query in one transcript, counted per row. The rows are
// the segment texts, or for an item without segments the non-blank lines of
// its text. Counting stops at `limit` hits in all.
struct FindCount {
    static constexpr int limit = 200;

    QStringList paragraphs;    // the rows of an item without segments, else empty
    std::map<int, int> rowHits; // row index to hits, only rows with at least one
    QStringList anchors;       // "seg-i" or "para-i" of each row with hits, in row order
    int total = 0;

    // Counts non-overlapping case-insensitive hits of `query`, trimmed of blanks
    // first; a blank query counts nothing.
    static FindCount of(const QString& query, const QStringList& segmentTexts, const QString& text);

    bool operator==(const FindCount&) const = default;
};

} // namespace qm
