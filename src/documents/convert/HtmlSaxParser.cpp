// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/convert/HtmlSaxParser.h"

#include "documents/DocumentExtractorError.h"

namespace qm::DocumentExtractor {

namespace {

void ignoreNode(void*, const xmlChar*) {}
void ignoreInstruction(void*, const xmlChar*, const xmlChar*) {}

} // namespace

HtmlParserContext htmlReadingContext(void* reader, startElementSAXFunc start, endElementSAXFunc end,
                                     charactersSAXFunc characters, const QString& name)
{
    HtmlParserContext context(htmlNewParserCtxt(), &htmlFreeParserCtxt);
    if (!context || !context->sax)
        throw Error::corrupt(QStringLiteral("invalid HTML in ") + name + QStringLiteral(": out of memory"));
    context->_private = reader;
    // Text and elements come to the reader; nothing is added to a tree.
    context->sax->startElement = start;
    context->sax->endElement = end;
    context->sax->characters = characters;
    context->sax->ignorableWhitespace = characters;
    context->sax->cdataBlock = characters;
    context->sax->comment = &ignoreNode;
    context->sax->processingInstruction = &ignoreInstruction;
    return context;
}

void throwIfParserGaveUp(htmlParserCtxtPtr context, const QString& name)
{
    if (context->disableSAX == 0)
        return;
    const xmlError* error = xmlCtxtGetLastError(context);
    const QString message = error && error->message ? QString::fromUtf8(error->message).trimmed() : QString();
    if (message.contains(QLatin1String("depth")))
        throw Error::tooLarge(name + QStringLiteral(" nests elements deeper than the HTML parser's limit of 256 levels"));
    throw Error::corrupt(QStringLiteral("invalid HTML in ") + name + QStringLiteral(": ") + message);
}

} // namespace qm::DocumentExtractor
