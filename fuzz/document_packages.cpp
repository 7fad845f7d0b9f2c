// SPDX-License-Identifier: GPL-3.0-or-later
// One archive read by every package reader in turn, as the extractor reads a
// file of each extension: Word, presentation (slide list and relationships),
// spreadsheet, OpenDocument and a ZIP holding an FB2 book.

#include "FuzzInputFile.h"
#include "documents/DocumentArchiveExtractor.h"
#include "documents/DocumentExtractorError.h"
#include "documents/archive/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4'194'304)
        return 0;
    for (const char* extension : {"docx", "pptx", "xlsx", "odt", "zip"}) {
        const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("package.") + QLatin1String(extension));
        try {
            qm::DocumentArchiveExtractor::extractText(path, QString::fromLatin1(extension));
        } catch (const qm::DocumentExtractor::Error&) {
            // a refused package is an answer, not a fault
        }
    }
    return 0;
}
