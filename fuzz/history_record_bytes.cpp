// SPDX-License-Identifier: GPL-3.0-or-later
// One item file's bytes, read as the history store reads them: straight from
// the bytes where the store's own reader takes them. Whatever it reads, Qt's
// parser and HistoryItem::fromJson read to the very same item, to every
// time's bits (compared through the index's blob, which keeps them).

#include "base/Json.h"
#include "library/internal/ItemBlob.h"
#include "library/internal/RecordBytesReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<qm::HistoryItem> direct = qm::library::RecordBytesReader::read(bytes);
    if (!direct)
        return 0;
    try {
        const qm::HistoryItem parsed = qm::HistoryItem::fromJson(qm::json::parseObject(bytes));
        if (!(parsed == *direct) || qm::library::encodeItemBlob(parsed) != qm::library::encodeItemBlob(*direct))
            __builtin_trap();
    } catch (const qm::json::JsonError&) {
        __builtin_trap(); // read what the store's reader refuses
    }
    return 0;
}
