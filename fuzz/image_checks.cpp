// SPDX-License-Identifier: GPL-3.0-or-later
// An image original imported for research, checked as the import checks it:
// its frame count and every frame's size from the headers before any frame is
// decoded, then each frame decoded in order (recognition is left out).

#include "FuzzInputFile.h"
#include "documents/DocumentExtractorError.h"
#include "research/import/ResearchDocumentImporter.h"

#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("page.img"));
    const qm::ResearchDocumentImporter::Recognizer blank = [](const QImage&, std::stop_token) { return QString(); };
    try {
        qm::ResearchDocumentImporter::importImage(path, blank);
    } catch (const qm::DocumentExtractor::Error&) {
        // a refused image is an answer, not a fault
    }
    return 0;
}
