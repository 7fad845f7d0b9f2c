// SPDX-License-Identifier: GPL-3.0-or-later
// An RTF document read by the converter's rich-text reader, within the size
// a document file may have.

#include "documents/DocumentExtractorError.h"
#include "documents/TextDecoding.h"
#include "documents/convert/RtfTextReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (qint64(size) > qm::DocumentExtractor::maximumTextFileBytes)
        return 0;
    try {
        qm::DocumentExtractor::rtfToText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                                         QStringLiteral("document.rtf"));
    } catch (const qm::DocumentExtractor::Error&) {
        // a refused document is an answer, not a fault
    }
    return 0;
}
