// SPDX-License-Identifier: GPL-3.0-or-later
// A path written inside an EPUB book, read against a base folder as the
// research import reads manifest and container references. The first line is
// the base folder, the rest the reference. A resolved path must stay inside
// the archive: relative, no parent step, no backslash, no control character.

#include "documents/DocumentExtractorError.h"
#include "research/import/ResearchEpubXml.h"
#include "research/import/ResearchDocumentImporterContent.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65'536)
        return 0;
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype lineEnd = input.indexOf(u'\n');
    const QString base = lineEnd < 0 ? QString() : input.left(lineEnd);
    const QString reference = lineEnd < 0 ? input : input.mid(lineEnd + 1);
    QString path;
    try {
        path = qm::ResearchDocumentImporter::resolveEPUBReference(reference, base);
    } catch (const qm::DocumentExtractor::Error&) {
        return 0; // refused whole
    }
    const bool baseIsClean = !base.contains(u'\\') && !base.split(u'/').contains(QStringLiteral(".."))
                             && !qm::ResearchDocumentImporter::containsControlCharacters(base);
    if (path.isEmpty() || path.startsWith(u'/') || path.split(u'/').contains(QStringLiteral("..")))
        std::abort();
    if (baseIsClean && (path.contains(u'\\') || qm::ResearchDocumentImporter::containsControlCharacters(path)))
        std::abort();
    return 0;
}
