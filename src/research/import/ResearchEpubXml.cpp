// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/import/ResearchEpubXml.h"

#include "documents/DocumentExtractorError.h"
#include "documents/archive/PackageReaders.h"
#include "documents/archive/ZipArchive.h"
#include "documents/xml/DocumentXmlRules.h"
#include "research/import/ResearchDocumentImporterContent.h"

#include <QStringDecoder>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <memory>
#include <optional>

namespace qm::ResearchDocumentImporter {

namespace {

using DocumentExtractor::Error;

// Both refusals in loadEPUBXML, the text test and the parser pass, report this one message.
Error encodingOrEntity(const QString& memberName)
{
    return Error::corrupt(QStringLiteral("unsupported XML encoding or entity declaration in ") + memberName);
}

std::optional<QString> decoded(const QByteArray& bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding);
    // decode() returns a proxy that converts when it is assigned to a QString, so hasError() has a
    // meaning only after this line has run.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// A UTF-16 reading must pair its surrogates and use whole code units.
std::optional<QString> decodedUtf16(const QByteArray& bytes)
{
    // An odd byte count leaves half a code unit over: three bytes hold one unit and a half.
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    // The decoder takes the byte order from a leading byte order mark and assumes the machine's
    // own order when there is none.
    std::optional<QString> text = decoded(bytes, QStringConverter::Utf16);
    if (text && !text->isValidUtf16())
        return std::nullopt;
    return text;
}

// libxml2 passes the parser context itself as `context`; its `_private` field points at the flag
// in declaresEntities.
void onEntityDeclaration(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    *static_cast<bool*>(parser->_private) = true;
    xmlStopParser(parser);
}

void onFirstElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
    const xmlChar**)
{
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

// Whether the document's type declaration declares an entity, read by the
// parser itself in the document's declared encoding. Entities can only be
// declared before the root element, so the pass stops there (or at the first
// declaration) and never builds the body.
bool declaresEntities(const QByteArray& bytes)
{
    // libxml2's global set-up is not safe to race on from several workers.
    static const bool initialized = [] {
        xmlInitParser();
        return true;
    }();
    (void)initialized;
    // Declared before the parser, so the flag outlives the context that points at it.
    bool declared = false;
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(
        xmlCreateMemoryParserCtxt(bytes.constData(), int(bytes.size())), &xmlFreeParserCtxt);
    if (!parser)
        return false;
    // Errors are silenced because this pass only looks for declarations; malformed XML is left for
    // parseXML to report.
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    parser->_private = &declared;
    // The context has its own handler table, so these two replacements affect no other parser.
    parser->sax->entityDecl = &onEntityDeclaration;
    parser->sax->startElementNs = &onFirstElement;
    xmlParseDocument(parser.get());
    // Freeing the context does not free the document it has begun, so the document is released
    // separately and the pointer cleared.
    if (parser->myDoc)
        xmlFreeDoc(parser->myDoc);
    parser->myDoc = nullptr;
    return declared;
}

Error unsafeReference(const QString& reference)
{
    return Error::unsafeArchive(QStringLiteral("unsafe EPUB reference: ") + reference);
}

} // namespace

const QRegularExpression& uriSchemePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return pattern;
}

XmlDocument loadEPUBXML(const QByteArray& bytes, const QString& memberName)
{
    // The limit also keeps the size within the int that declaresEntities hands to libxml2.
    if (bytes.size() > maximumEPUBXMLBytes)
        throw Error::tooLarge(QStringLiteral("EPUB XML member exceeds 16 MB: ") + memberName);
    // UTF-8 is tried first because it is the stricter reading: many even-sized byte runs also pass
    // as UTF-16. A UTF-16 byte order mark (FF FE or FE FF) is never valid UTF-8, so such a member
    // reaches the second attempt.
    std::optional<QString> text = decoded(bytes, QStringConverter::Utf8);
    if (!text)
        text = decodedUtf16(bytes);
    // A plain substring test, so the words inside a comment or CDATA section are refused too.
    if (!text || text->contains(QLatin1String("<!ENTITY"), Qt::CaseInsensitive))
        throw encodingOrEntity(memberName);
    // The text test reads a UTF-8 or UTF-16 decoding, while the parser reads
    // the bytes in their declared encoding (ISO-8859-1, say), where the test
    // may not see the declarations: the parser's own reading decides too.
    if (declaresEntities(bytes))
        throw encodingOrEntity(memberName);
    // Has to match the start of parseXML's message exactly. "invalid XML in a.opf: X" is then
    // rethrown as "unreadable EPUB XML a.opf: X"; an error worded otherwise passes through
    // unchanged.
    const QString parserPrefix = QStringLiteral("invalid XML in ") + memberName + QStringLiteral(": ");
    std::optional<XmlDocument> document;
    try {
        document.emplace(DocumentArchiveExtractor::parseXML(bytes, memberName));
    } catch (const Error& error) {
        if (error.kind() != Error::Kind::corrupt || !error.detail().startsWith(parserPrefix))
            throw;
        throw Error::corrupt(QStringLiteral("unreadable EPUB XML ") + memberName + QStringLiteral(": ")
                             + error.detail().mid(parserPrefix.size()));
    }
    return std::move(*document);
}

// With the base "OEBPS/text", "../img/a%20b.png#x" loses "#x", decodes to "../img/a b.png", drops
// "text" and gives "OEBPS/img/a b.png".
QString resolveEPUBReference(const QString& reference, const QString& baseFolder)
{
    if (uriSchemePattern().match(reference).hasMatch() || reference.startsWith(u'/') || reference.startsWith(u'\\'))
        throw unsafeReference(reference);
    // Fragment and query are cut before decoding, so an escaped "%23" stays part of the name:
    // "a%23b" becomes "a#b".
    QString path = reference.left(reference.indexOf(u'#') < 0 ? reference.size() : reference.indexOf(u'#'));
    path = path.left(path.indexOf(u'?') < 0 ? path.size() : path.indexOf(u'?'));
    const std::optional<QString> decodedPath = DocumentArchiveExtractor::percentDecoded(path);
    // A bare "#note" leaves an empty path and is refused, not read as the current document.
    if (!decodedPath || decodedPath->isEmpty())
        throw unsafeReference(reference);
    // The raw text was tested above, but escapes can hide the same characters: "%2Fetc" turns into
    // "/etc" only once decoded.
    if (decodedPath->startsWith(u'/') || decodedPath->contains(u'\\') || containsControlCharacters(*decodedPath)
        || uriSchemePattern().match(*decodedPath).hasMatch())
        throw unsafeReference(reference);
    QStringList components = baseFolder.split(u'/', Qt::SkipEmptyParts);
    for (const QString& component : decodedPath->split(u'/')) {
        if (component.isEmpty() || component == u".")
            continue;
        if (component == u"..") {
            // Tested at each step, so "../../OEBPS/x" from "OEBPS" is refused at its second "..",
            // although its later components would lead back inside.
            if (components.isEmpty())
                throw Error::unsafeArchive(QStringLiteral("EPUB reference escapes archive root: ") + reference);
            components.removeLast();
            continue;
        }
        components.append(component);
    }
    const QString joined = components.join(u'/');
    // Reached when the steps cancel out, as ".." does from "OEBPS".
    if (joined.isEmpty())
        throw Error::unsafeArchive(QStringLiteral("empty EPUB reference"));
    // Runs on the joined path, so the base folder's components are checked along with the
    // reference's.
    DocumentArchiveExtractor::validateArchivePath(joined);
    return joined;
}

} // namespace qm::ResearchDocumentImporter
