// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/xml/DocumentXmlRules.h"

#include "documents/DocumentExtractorError.h"

#include <QFileInfo>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace qm::DocumentArchiveExtractor {

namespace {

QString fromXml(const xmlChar* text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

// The string value of a node: every text below it, in order. Entity
// references are never followed, so an entity cannot multiply the text.
void appendStringValue(const xmlNode* node, QString& out)
{
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
        out += fromXml(node->content);
        return;
    }
    if (node->type == XML_ENTITY_REF_NODE)
        return;
    for (const xmlNode* child = node->children; child; child = child->next)
        appendStringValue(child, out);
}

void collectElements(xmlNodePtr node, QList<xmlNodePtr>& out)
{
    if (node->type == XML_ELEMENT_NODE)
        out.append(node);
    if (node->type == XML_ENTITY_REF_NODE)
        return;
    for (xmlNodePtr child = node->children; child; child = child->next)
        collectElements(child, out);
}

} // namespace

void initializeXmlParser()
{
    static const bool initialized = [] {
        xmlInitParser();
        return true;
    }();
    (void)initialized;
}

DocumentExtractor::Error xmlParseError(xmlParserCtxtPtr context, const QString& name)
{
    const xmlError* error = xmlCtxtGetLastError(context);
    const QString message = error && error->message ? fromXml(reinterpret_cast<const xmlChar*>(error->message)).trimmed()
                                                    : QStringLiteral("the document is not well-formed");
    // Entities that refer to each other or expand past the parser's limits (a
    // "billion laughs"): a refusal to keep this computer safe, which every
    // later read of the same file meets again, not damage a new try may pass.
    if (error && error->code == XML_ERR_ENTITY_LOOP)
        return DocumentExtractor::Error::tooLarge(name + QStringLiteral(": ") + message);
    return DocumentExtractor::Error::corrupt(QStringLiteral("invalid XML in ") + name + QStringLiteral(": ") + message);
}

XmlDocument parseXML(const QByteArray& bytes, const QString& name)
{
    initializeXmlParser();
    if (bytes.size() > INT_MAX)
        throw DocumentExtractor::Error::tooLarge(name);
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(), &xmlFreeParserCtxt);
    if (!context)
        throw DocumentExtractor::Error::corrupt(QStringLiteral("invalid XML in ") + name + QStringLiteral(": out of memory"));
    // Never XML_PARSE_NOENT, DTDLOAD, DTDATTR or HUGE.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr document = xmlCtxtReadMemory(context.get(), bytes.constData(), int(bytes.size()), nullptr,
                                           nullptr, options);
    if (!document || !context->wellFormed) {
        if (document)
            xmlFreeDoc(document);
        throw xmlParseError(context.get(), name);
    }
    return XmlDocument(document);
}

QString stringValue(const xmlNode* node)
{
    QString out;
    if (node)
        appendStringValue(node, out);
    return out;
}

QString localName(const xmlNode* element)
{
    if (!element || !element->name)
        return {};
    const QString name = fromXml(element->name);
    // libxml2 reports the local name; a name that still holds a prefix (no
    // namespace declared for it) keeps what follows its last colon.
    const qsizetype colon = name.lastIndexOf(u':');
    return colon < 0 ? name : name.mid(colon + 1);
}

QList<xmlNodePtr> allElements(xmlNodePtr node)
{
    QList<xmlNodePtr> out;
    if (node)
        collectElements(node, out);
    return out;
}

QList<xmlNodePtr> elementsNamed(const QString& name, xmlNodePtr node)
{
    QList<xmlNodePtr> out;
    for (xmlNodePtr element : allElements(node)) {
        if (localName(element) == name)
            out.append(element);
    }
    return out;
}

std::optional<QString> attributeNamed(const QString& name, const xmlNode* element)
{
    if (!element || element->type != XML_ELEMENT_NODE)
        return std::nullopt;
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        if (localName(reinterpret_cast<const xmlNode*>(attribute)) != name)
            continue;
        if (!attribute->children)
            return std::nullopt;
        QString value;
        for (const xmlNode* child = attribute->children; child; child = child->next)
            appendStringValue(child, value);
        return value;
    }
    return std::nullopt;
}

QString collectText(xmlNodePtr node, const std::optional<QSet<QString>>& textElements,
                    const QSet<QString>& breakElements, const xmlNode* container)
{
    if (!node)
        return {};
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE)
        return fromXml(node->content);
    if (node->type == XML_ENTITY_REF_NODE)
        return {};
    if (node->type == XML_ELEMENT_NODE) {
        const QString name = localName(node);
        if (container && node != container && (name == u"p" || name == u"h"))
            return {};
        if (breakElements.contains(name))
            return name.contains(QLatin1String("tab")) ? QStringLiteral("\t") : QStringLiteral("\n");
        if (textElements && textElements->contains(name)) {
            QString value;
            appendStringValue(node, value);
            return value;
        }
    }
    QString out;
    for (xmlNodePtr child = node->children; child; child = child->next)
        out += collectText(child, textElements, breakElements, container);
    return out;
}

QString normalizeText(const QString& text)
{
    // One pass, no pattern: readers call this once for each of millions of
    // short paragraphs.
    QString out;
    out.reserve(text.size());
    bool afterSpace = false;
    int lineFeeds = 0;
    for (QChar c : text) {
        if (c == QChar(0x00A0))
            c = u' ';
        if (c == u' ') {
            if (!afterSpace)
                out += c;
            afterSpace = true;
            lineFeeds = 0;
            continue;
        }
        afterSpace = false;
        lineFeeds = c == u'\n' ? lineFeeds + 1 : 0;
        if (lineFeeds <= 2)
            out += c;
    }
    return out.trimmed();
}

QString finishText(const QString& joined, const QString& path)
{
    QString cleaned = normalizeText(joined);
    if (cleaned.isEmpty())
        throw DocumentExtractor::Error::noReadableText(QStringLiteral("no readable values found in ")
                                                       + QFileInfo(path).fileName());
    return cleaned;
}

namespace {

// Case-insensitive comparison in which digit runs compare by value.
int comparePartNames(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const QChar ca = a[i];
        const QChar cb = b[j];
        if (ca.isDigit() && cb.isDigit() && ca.unicode() < 128 && cb.unicode() < 128) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a[ei].unicode() >= u'0' && a[ei].unicode() <= u'9')
                ++ei;
            while (ej < b.size() && b[ej].unicode() >= u'0' && b[ej].unicode() <= u'9')
                ++ej;
            // Compare by value without converting: skip leading zeros, then length, then digits.
            qsizetype si = i;
            qsizetype sj = j;
            while (si < ei - 1 && a[si] == u'0')
                ++si;
            while (sj < ej - 1 && b[sj] == u'0')
                ++sj;
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            const int digits = QStringView(a).mid(si, ei - si).compare(QStringView(b).mid(sj, ej - sj));
            if (digits != 0)
                return digits;
            i = ei;
            j = ej;
            continue;
        }
        const char32_t la = ca.toCaseFolded().unicode();
        const char32_t lb = cb.toCaseFolded().unicode();
        if (la != lb)
            return la < lb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

} // namespace

QStringList sortPartNames(QStringList names)
{
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return comparePartNames(a, b) < 0; });
    return names;
}

} // namespace qm::DocumentArchiveExtractor
