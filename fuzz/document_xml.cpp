// SPDX-License-Identifier: GPL-3.0-or-later
// An XML part parsed under the readers' safe rules and walked as the readers
// walk it: local names, attributes, the text of every paragraph, clean-up;
// and the same bytes as a Word XML document.

#include "documents/DocumentExtractorError.h"
#include "documents/TextDecoding.h"
#include "documents/convert/TextConverter.h"
#include "documents/xml/DocumentXmlRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace rules = qm::DocumentArchiveExtractor;
    if (qint64(size) > qm::DocumentExtractor::maximumTextFileBytes)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const qm::XmlDocument document = rules::parseXML(bytes, QStringLiteral("word/document.xml"));
        static const QSet<QString> text{QStringLiteral("t")};
        static const QSet<QString> breaks{QStringLiteral("br"), QStringLiteral("tab")};
        QString joined;
        for (xmlNodePtr element : rules::allElements(document.node())) {
            rules::attributeNamed(QStringLiteral("id"), element);
            if (rules::localName(element) == u"p")
                joined += rules::normalizeText(rules::collectText(element, text, breaks, element)) + u'\n';
        }
        rules::collectText(document.node(), std::nullopt, {QStringLiteral("line-break")}, nullptr);
        rules::finishText(joined, QStringLiteral("document.xml"));
    } catch (const qm::DocumentExtractor::Error&) {
        // a refused part is an answer, not a fault
    }
    try {
        qm::DocumentExtractor::wordXmlToText(bytes, QStringLiteral("document.wordml"));
    } catch (const qm::DocumentExtractor::Error&) {
    }
    return 0;
}
