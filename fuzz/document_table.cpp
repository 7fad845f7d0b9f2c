// SPDX-License-Identifier: GPL-3.0-or-later
// A CSV or TSV file read as the extractor reads it: decoded, then split into
// rows of cells with both separators.

#include "documents/DocumentExtractorError.h"
#include "documents/TextDecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (qint64(size) > qm::DocumentExtractor::maximumTextFileBytes)
        return 0;
    const QString text =
        qm::DocumentExtractor::decodeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))).text;
    for (const QChar separator : {QChar(u','), QChar(u'\t')}) {
        try {
            qm::DocumentExtractor::parseDelimitedText(text, separator, QStringLiteral("table.csv"));
        } catch (const qm::DocumentExtractor::Error&) {
            // a refused table is an answer, not a fault
        }
    }
    return 0;
}
