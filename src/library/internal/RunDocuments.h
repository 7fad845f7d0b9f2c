// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

namespace qm::library {

// The documents of one segment of the library index that hold one run of
// folded bytes (foldedRuns), as the index's table of runs keeps them: their keys in
// ascending order, either as steps from one key to the next or as one bit per
// key from the first, whichever is shorter. A run in most of a segment's
// documents then takes a bit each, a rare one a byte or two each.
QByteArray encodeRunDocuments(const std::vector<qint64>& keys);

// Appends the keys of `bytes` to `keys`, ascending; false for bytes not of
// this form (what was appended is then to be dropped).
bool decodeRunDocuments(QByteArrayView bytes, std::vector<qint64>& keys);

} // namespace qm::library
