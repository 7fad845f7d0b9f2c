// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/SegmentRowKeys.h"

#include <sqlite3.h>

namespace qm::library {

bool SegmentRowKeys::eachSegmentRow(sqlite3_stmt* seek, quint64 low, const std::function<bool(qint64 key)>& take) const
{
    // The segment whose row for `low` is looked for next.
    qint64 segment = 1;
    while (const std::optional<qint64> from = key(segment, low)) {
        sqlite3_bind_int64(seek, 1, *from);
        const int step = sqlite3_step(seek);
        const qint64 found = step == SQLITE_ROW ? sqlite3_column_int64(seek, 0) : 0;
        sqlite3_reset(seek);
        if (step == SQLITE_DONE)
            return true;
        if (step != SQLITE_ROW)
            return false;
        const qint64 foundSegment = segmentOf(found);
        const quint64 foundLow = lowOf(found);
        if (foundLow == low && !take(found))
            return true;
        // A later segment whose rows begin past `low`'s place in it may still
        // hold it: that segment is looked in next, the others are passed.
        segment = foundSegment > segment && foundLow < low ? foundSegment : foundSegment + 1;
    }
    return true;
}

} // namespace qm::library
