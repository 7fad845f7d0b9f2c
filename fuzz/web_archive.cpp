// SPDX-License-Identifier: GPL-3.0-or-later
// A saved web archive (binary or XML property list) read by the converter.

#include "documents/DocumentExtractorError.h"
#include "documents/TextDecoding.h"
#include "documents/convert/WebArchiveReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (qint64(size) > qm::DocumentExtractor::maximumTextFileBytes)
        return 0;
    try {
        qm::DocumentExtractor::webArchiveToText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                                                QStringLiteral("page.webarchive"));
    } catch (const qm::DocumentExtractor::Error&) {
        // a refused archive is an answer, not a fault
    }
    return 0;
}
