// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

#include <QByteArrayView>

#include <optional>

namespace qm::library {

// Reads a history record straight from its file's bytes: the fields the
// store writes, in any order, each once, in the plain forms the store writes
// them (JsonByteCursor). Parsing every record of a library through Qt's
// document and then its fields was a fifth of building the index from
// nothing. Anything else, an unknown field among it, gives none, and the
// caller reads the record with Qt's parser and HistoryItem::fromJson, which
// give the same item for every record read here. Any thread.
class RecordBytesReader {
public:
    // The item as HistoryItem::fromJson gives it, not normalised.
    static std::optional<HistoryItem> read(QByteArrayView bytes);
};

} // namespace qm::library
