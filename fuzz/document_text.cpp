// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of a text file decoded as the extractor reads it: UTF-16 with a
// mark or an unambiguous pattern, UTF-8, Windows-1251 when it looks Cyrillic,
// then ISO Latin 1.

#include "documents/TextDecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (qint64(size) > qm::DocumentExtractor::maximumTextFileBytes)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qm::DocumentExtractor::DecodedText decoded = qm::DocumentExtractor::decodeText(bytes);
    qm::DocumentExtractor::looksLikeCyrillic(decoded.text);
    return 0;
}
