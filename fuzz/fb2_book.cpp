// SPDX-License-Identifier: GPL-3.0-or-later
// An FB2 book's bytes, read as the extractor reads a .fb2 file.

#include "documents/DocumentExtractorError.h"
#include "documents/archive/PackageReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4'194'304)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        qm::DocumentArchiveExtractor::extractFB2Text(bytes, QStringLiteral("book.fb2"));
        qm::DocumentArchiveExtractor::extractOpenDocumentText(bytes, QStringLiteral("flat.fodt"));
    } catch (const qm::DocumentExtractor::Error&) {
    }
    return 0;
}
