// SPDX-License-Identifier: GPL-3.0-or-later
// One member of an EPUB book through the research import's XML guard, then
// the text walk of its first body. A member that loads declares no entity.

#include "documents/DocumentExtractorError.h"
#include "research/import/ResearchEpubDom.h"
#include "research/import/ResearchEpubXml.h"

#include <libxml/hash.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace Importer = qm::ResearchDocumentImporter;
    if (qint64(size) > Importer::maximumEPUBXMLBytes + 1)
        return 0;
    try {
        const qm::XmlDocument document =
            Importer::loadEPUBXML(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), QStringLiteral("m.xhtml"));
        const xmlDtd* dtd = document.get()->intSubset;
        if (dtd && ((dtd->entities && xmlHashSize(static_cast<xmlHashTablePtr>(dtd->entities)) > 0)
                       || (dtd->pentities && xmlHashSize(static_cast<xmlHashTablePtr>(dtd->pentities)) > 0)))
            std::abort();
        for (xmlNodePtr body : Importer::descendantElements(QStringLiteral("body"), document.node())) {
            Importer::normalizeEPUBText(Importer::xhtmlBlockText(body));
            Importer::firstHeadingText(body);
            break;
        }
    } catch (const qm::DocumentExtractor::Error&) {
        // A refused member is refused whole, not a fault.
    }
    return 0;
}
