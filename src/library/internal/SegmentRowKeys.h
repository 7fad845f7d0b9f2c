// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <functional>
#include <limits>
#include <optional>

struct sqlite3_stmt;

namespace qm::library {

// The key of a segment's row in the postings table (one token's postings)
// or in the runs table (one run's documents): the segment in the high bits,
// the token's number or the run in the `lowBits` below them. A segment's
// rows then lie together in the order a batch writes them, so that writing
// them appends to the table, and the rows of one token or run are found by
// a seek per segment, without an index beside the table that would keep
// every key twice.
class SegmentRowKeys {
public:
    explicit constexpr SegmentRowKeys(int lowBits)
        : m_lowBits(lowBits)
    {
    }

    // None when the segment (at least 1) or the low number does not fit.
    std::optional<qint64> key(qint64 segment, quint64 low) const
    {
        if (segment < 1 || segment > (std::numeric_limits<qint64>::max() >> m_lowBits) || low > lowMask())
            return std::nullopt;
        return (segment << m_lowBits) | qint64(low);
    }
    qint64 segmentOf(qint64 key) const { return key >> m_lowBits; }
    quint64 lowOf(qint64 key) const { return quint64(key) & lowMask(); }
    // The first and the last key a segment's rows may have.
    qint64 firstOf(qint64 segment) const { return segment << m_lowBits; }
    qint64 lastOf(qint64 segment) const { return firstOf(segment) | qint64(lowMask()); }
    int lowBits() const { return m_lowBits; }

    // Token numbers are given out one after another from 1.
    static const SegmentRowKeys postings;
    // A run is 41 bits (foldedRuns).
    static const SegmentRowKeys runs;

    // Hands `take` the key of the row for `low` in each segment that has
    // one, ascending, until it returns false: a seek for the first key from
    // a segment on tells the next segment that has rows and, in it, whether
    // the row is there. `seek` is a statement of one integer parameter that
    // gives the first key at least it ("SELECT key FROM t WHERE key >= ?1
    // LIMIT 1"). False when a step fails.
    bool eachSegmentRow(sqlite3_stmt* seek, quint64 low, const std::function<bool(qint64 key)>& take) const;

private:
    quint64 lowMask() const { return (quint64(1) << m_lowBits) - 1; }
    const int m_lowBits;
};

inline const SegmentRowKeys SegmentRowKeys::postings{32};
inline const SegmentRowKeys SegmentRowKeys::runs{41};

} // namespace qm::library
