// SPDX-License-Identifier: GPL-3.0-or-later
// Raw deflate data inflated against a declared size taken from the first two
// bytes: the result is exactly that size or a refusal.

#include "documents/DocumentExtractorError.h"
#include "documents/archive/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace archive = qm::DocumentArchiveExtractor;
    if (size < 2 || size > 1'048'576)
        return 0;
    const qint64 expected = qint64(data[0]) | qint64(data[1]) << 8;
    const QByteArrayView stream(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    try {
        if (archive::inflateEntry(stream, expected).size() != expected)
            __builtin_trap();
    } catch (const qm::DocumentExtractor::Error&) {
    }
    return 0;
}
