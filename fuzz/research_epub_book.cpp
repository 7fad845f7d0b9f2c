// SPDX-License-Identifier: GPL-3.0-or-later
// The container and package readers of the research EPUB import on member
// bytes: the input, after its first byte, becomes META-INF/container.xml
// (first byte even) or OEBPS/content.opf (odd) of an otherwise fixed book,
// which is then imported as a research source.

#include "FuzzInputFile.h"
#include "base/CancellationError.h"
#include "documents/DocumentExtractorError.h"
#include "documents/repack/ZipWriter.h"
#include "research/import/ResearchDocumentImporter.h"

#include <QFile>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1'048'576)
        return 0;
    const QByteArray member(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    QByteArray container = "<?xml version=\"1.0\"?><container><rootfiles><rootfile full-path=\"OEBPS/content.opf\" "
                           "media-type=\"application/oebps-package+xml\"/></rootfiles></container>";
    QByteArray package = "<?xml version=\"1.0\"?><package><manifest><item id=\"c\" href=\"c.xhtml\" "
                         "media-type=\"application/xhtml+xml\"/></manifest><spine><itemref idref=\"c\"/></spine>"
                         "</package>";
    (data[0] % 2 == 0 ? container : package) = member;
    const QByteArray book = qm::DocumentRepacker::zipArchiveBytes({
        {QStringLiteral("mimetype"), "application/epub+zip", true},
        {QStringLiteral("META-INF/container.xml"), container},
        {QStringLiteral("OEBPS/content.opf"), package},
        {QStringLiteral("OEBPS/c.xhtml"), "<html><body><h1>T</h1><p>x</p></body></html>"},
    });
    const QString path = qm::fuzz::writeInputFile(reinterpret_cast<const uint8_t*>(book.constData()),
                                                  size_t(book.size()), QStringLiteral("book.epub"));
    try {
        const qm::ResearchDocumentImporter::Content content = qm::ResearchDocumentImporter::importEPUB(path);
        for (const auto& section : content.sections) {
            if (section.startUTF16Offset < 0 || section.startUTF16Offset > section.endUTF16Offset
                || section.endUTF16Offset > content.text.size())
                std::abort();
            if (!section.originalPath || section.originalPath->startsWith(u'/')
                || section.originalPath->split(u'/').contains(QStringLiteral("..")))
                std::abort();
        }
    } catch (const qm::DocumentExtractor::Error&) {
        // A refused book is refused whole, not a fault.
    }
    return 0;
}
