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

} // namespace qm::library
