// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace qm {

// Joins the words of consecutive, overlapping chunks of one recording.
class WordOverlap {
public:
    WordOverlap() = delete;

    // The largest k, at most `maxOverlap`, for which the last k words of
    // `previous` equal the first k words of `next` once both are compared
    // without case, with ё read as е and with only letters, marks and digits kept;
    // 0 when there is none. Two words with nothing left match each other.
    static int overlapWordCount(const QStringList& previous, const QStringList& next, int maxOverlap);
};

} // namespace qm
