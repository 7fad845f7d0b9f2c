// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace qm::library {

// A library item as the library index keeps it: every field in a compact
// binary form that reads back far faster than the record's JSON, already
// normalised. Only the index reads it; the record files stay the truth.
QByteArray encodeItemBlob(const HistoryItem& item);
// None for bytes that are not a whole blob of this form.
std::optional<HistoryItem> decodeItemBlob(QByteArrayView bytes);
// The UTF-8 bytes of the item's text, read without decoding the rest; none
// for bytes not of this form or a text that UTF-8 cannot hold exactly (kept
// otherwise).
std::optional<QByteArrayView> itemBlobText(QByteArrayView bytes);

// Where a blob keeps the UTF-8 bytes of its item's text, found from its
// first itemBlobHeadBytes, so that a text can be read in pieces straight
// from the database: none for bytes not of this form, a text kept otherwise
// than in UTF-8, or one longer than a blob of `blobSize` bytes can hold.
constexpr qsizetype itemBlobHeadBytes = 8;
struct ItemBlobTextPlace {
    qsizetype offset = 0; // from the blob's start
    qsizetype size = 0;
};
std::optional<ItemBlobTextPlace> itemBlobTextPlace(QByteArrayView head, qsizetype blobSize);

} // namespace qm::library
