// SPDX-License-Identifier: GPL-3.0-or-later
// A library item as the search index stores it (its binary blob), read back
// as the index reads its rows: whole, its text alone, and the text's place
// from the blob's head. An item that decodes encodes to a blob that decodes
// to the same blob again, and every text it points to lies inside the blob.

#include "library/internal/ItemBlob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace library = qm::library;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto item = library::decodeItemBlob(bytes)) {
        const QByteArray blob = library::encodeItemBlob(*item);
        const auto again = library::decodeItemBlob(blob);
        if (!again || library::encodeItemBlob(*again) != blob)
            __builtin_trap();
    }
    if (const auto text = library::itemBlobText(bytes)) {
        if (text->size() > 0 && (text->data() < bytes.data() || text->data() + text->size() > bytes.data() + bytes.size()))
            __builtin_trap();
    }
    const QByteArrayView head = bytes.first(std::min<qsizetype>(bytes.size(), library::itemBlobHeadBytes));
    if (const auto place = library::itemBlobTextPlace(head, bytes.size())) {
        if (place->offset < 0 || place->size < 0 || place->offset + place->size > bytes.size())
            __builtin_trap();
    }
    return 0;
}
