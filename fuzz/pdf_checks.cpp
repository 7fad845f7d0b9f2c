// SPDX-License-Identifier: GPL-3.0-or-later
// A PDF opened as every reader of PDFs opens it: the size before any library
// reads it, then the libraries' open, the lock, the copy permission, the page
// count and what the pages' content decodes to, and the text layer after.

#include "FuzzInputFile.h"
#include "documents/DocumentExtractorError.h"
#include "documents/pdf/PdfTextExtraction.h"
#include "platform/pdf/PdfDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace extractor = qm::DocumentExtractor;
    if (qint64(size) > extractor::maximumPdfBytes)
        return 0;
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("fuzz.pdf"));
    try {
        const auto document = extractor::openPDF(path);
        extractor::extractPDFTextLayer(*document);
    } catch (const extractor::Error&) {
        // a refused PDF is an answer, not a fault
    }
    return 0;
}
