// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/xml/XmlStream.h"

#include "base/CancellationError.h"
#include "documents/DocumentExtractorError.h"
#include "documents/convert/ConvertedTextLimits.h"
#include "documents/xml/DocumentXmlRules.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <memory>

namespace qm::DocumentArchiveExtractor {

namespace {

QString localPart(const xmlChar* name)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(name));
    const qsizetype colon = text.lastIndexOf(u':');
    return colon < 0 ? text : text.mid(colon + 1);
}

// An attribute value as the parser hands it out when it substitutes no
// entity: an ampersand of the text is written "&#38;", and a reference to a
// declared entity stays "&name;", which gives no text (as in the tree).
QString attributeText(const char* begin, const char* end)
{
    const QString raw = QString::fromUtf8(begin, end - begin);
    if (!raw.contains(u'&'))
        return raw;
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != u'&') {
            out += raw[i];
            continue;
        }
        if (QStringView(raw).mid(i).startsWith(u"&#38;")) {
            out += u'&';
            i += 4;
            continue;
        }
        const qsizetype semicolon = raw.indexOf(u';', i);
        if (semicolon < 0)
            break;
        i = semicolon;
    }
    return out;
}

// The parse's state, reached through the main context's user field. Events
// of any other context (the parser's own check of an entity's content) are
// dropped: an entity reference gives no text.
struct StreamState {
    xmlParserCtxtPtr context = nullptr;
    XmlStreamHandler* handler = nullptr;
    std::stop_token token;
    bool full = false;
    bool stopped = false;
    unsigned events = 0;
};

StreamState* stateOf(void* context)
{
    const auto parser = static_cast<xmlParserCtxtPtr>(context);
    auto* state = static_cast<StreamState*>(parser->_private);
    return state && state->context == parser ? state : nullptr;
}

void afterEvent(StreamState& state)
{
    if (state.handler->full())
        state.full = true;
    else if (++state.events % 1024 == 0 && state.token.stop_requested())
        state.stopped = true;
    else
        return;
    xmlStopParser(state.context);
}

void onStartElement(void* context, const xmlChar* localName, const xmlChar*, const xmlChar*, int, const xmlChar**,
                    int attributeCount, int, const xmlChar** attributes)
{
    StreamState* state = stateOf(context);
    if (!state)
        return;
    const XmlStreamHandler::AttributeLookup lookup = [attributes, attributeCount](QStringView name) -> std::optional<QString> {
        for (int index = 0; index < attributeCount; ++index) {
            const xmlChar* const* attribute = attributes + 5 * index;
            if (localPart(attribute[0]) == name)
                return attributeText(reinterpret_cast<const char*>(attribute[3]),
                                     reinterpret_cast<const char*>(attribute[4]));
        }
        return std::nullopt;
    };
    state->handler->startElement(localPart(localName), lookup);
    afterEvent(*state);
}

void onEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    if (StreamState* state = stateOf(context))
        state->handler->endElement();
}

void onCharacters(void* context, const xmlChar* text, int length)
{
    StreamState* state = stateOf(context);
    if (!state)
        return;
    state->handler->characters(QString::fromUtf8(reinterpret_cast<const char*>(text), length));
    afterEvent(*state);
}

void ignoreReference(void*, const xmlChar*) {}

} // namespace

void streamXML(const QByteArray& bytes, const QString& name, XmlStreamHandler& handler, std::stop_token token)
{
    throwIfCancelled(token);
    initializeXmlParser();
    if (bytes.size() > INT_MAX)
        throw DocumentExtractor::Error::tooLarge(name);
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(), &xmlFreeParserCtxt);
    if (!context || !context->sax)
        throw DocumentExtractor::Error::corrupt(QStringLiteral("invalid XML in ") + name + QStringLiteral(": out of memory"));
    StreamState state{context.get(), &handler, token};
    context->_private = &state;
    // The document and its type declaration are still built by the parser's
    // own handlers (it looks declared entities up there); elements and text
    // come here and make no tree.
    xmlSAXHandler* sax = context->sax;
    sax->startElementNs = &onStartElement;
    sax->endElementNs = &onEndElement;
    sax->characters = &onCharacters;
    sax->cdataBlock = &onCharacters;
    sax->ignorableWhitespace = &onCharacters;
    sax->reference = &ignoreReference;
    sax->comment = nullptr;
    sax->processingInstruction = nullptr;
    // Never XML_PARSE_NOENT, DTDLOAD, DTDATTR or HUGE.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr document = xmlCtxtReadMemory(context.get(), bytes.constData(), int(bytes.size()), nullptr, nullptr,
                                           options);
    xmlFreeDoc(document); // the declarations only
    throwIfCancelled(token);
    if (state.full)
        throw DocumentExtractor::Error::tooLarge(name + QStringLiteral(" holds more text than the local safety limit of ")
                                                 + QString::number(DocumentExtractor::maximumConvertedTextLength)
                                                 + QStringLiteral(" characters"));
    if (!context->wellFormed)
        throw xmlParseError(context.get(), name);
}

} // namespace qm::DocumentArchiveExtractor
