// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/import/ResearchEpubDom.h"

#include "base/CancellationError.h"
#include "documents/xml/DocumentXmlRules.h"

#include <QRegularExpression>
#include <QSet>

#include <utility>
#include <vector>

namespace qm::ResearchDocumentImporter {

namespace {

QString fromXml(const xmlChar* text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

const QSet<QString>& blockElements()
{
    static const QSet<QString> names{u"p"_qs, u"div"_qs, u"section"_qs, u"article"_qs, u"h1"_qs, u"h2"_qs,
        u"h3"_qs, u"h4"_qs, u"h5"_qs, u"h6"_qs, u"li"_qs, u"blockquote"_qs, u"tr"_qs, u"dt"_qs, u"dd"_qs,
        u"pre"_qs};
    return names;
}

bool isSkipped(const QString& name)
{
    return name == u"script" || name == u"style" || name == u"head";
}

bool isHeading(const QString& name)
{
    return name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6';
}

void collectDescendants(const QString& name, xmlNodePtr node, QList<xmlNodePtr>& out)
{
    if (node->type == XML_ELEMENT_NODE && xmlLocalName(node) == name)
        out.append(node);
    if (node->type == XML_ENTITY_REF_NODE)
        return;
    for (xmlNodePtr child = node->children; child; child = child->next)
        collectDescendants(name, child, out);
}

} // namespace

QString xmlLocalName(const xmlNode* node)
{
    if (!node || !node->name || (node->type != XML_ELEMENT_NODE && node->type != XML_ATTRIBUTE_NODE))
        return {};
    const QString name = fromXml(node->name);
    return name.mid(name.lastIndexOf(u':') + 1).toLower();
}

QList<xmlNodePtr> descendantElements(const QString& name, xmlNodePtr root)
{
    QList<xmlNodePtr> out;
    if (root)
        collectDescendants(name, root, out);
    return out;
}

QList<xmlNodePtr> childElements(const QString& name, xmlNodePtr element)
{
    QList<xmlNodePtr> out;
    for (xmlNodePtr child = element ? element->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && xmlLocalName(child) == name)
            out.append(child);
    }
    return out;
}

std::optional<QString> attributeValue(const QString& name, const xmlNode* element)
{
    if (!element || element->type != XML_ELEMENT_NODE)
        return std::nullopt;
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        const QString qualified = fromXml(attribute->name);
        if (qualified.mid(qualified.lastIndexOf(u':') + 1) != name)
            continue;
        QString value;
        for (const xmlNode* child = attribute->children; child; child = child->next)
            value += DocumentArchiveExtractor::stringValue(child);
        return value;
    }
    return std::nullopt;
}

QString metadataText(const QString& name, xmlNodePtr metadata)
{
    QStringList values;
    for (xmlNodePtr element : childElements(name, metadata)) {
        const QString value = normalizeEPUBText(DocumentArchiveExtractor::stringValue(element));
        if (!value.isEmpty())
            values.append(value);
    }
    return values.join(QStringLiteral("; "));
}

QString xhtmlBlockText(xmlNodePtr element, const std::stop_token& token)
{
    // (node, closing) pairs; the last one is taken next.
    std::vector<std::pair<xmlNodePtr, bool>> stack{{element, false}};
    QString out;
    std::size_t taken = 0;
    while (!stack.empty()) {
        const auto [node, closing] = stack.back();
        stack.pop_back();
        if (++taken % 1024 == 0)
            throwIfCancelled(token);
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            out += fromXml(node->content);
            continue;
        }
        if (node->type == XML_ENTITY_REF_NODE)
            continue;
        const bool isElement = node->type == XML_ELEMENT_NODE;
        const QString name = isElement ? xmlLocalName(node) : QString();
        if (isElement && isSkipped(name))
            continue;
        if (closing) {
            if (blockElements().contains(name))
                out += QStringLiteral("\n\n");
            continue;
        }
        if (isElement && name == u"br") {
            out += u'\n';
            continue;
        }
        if (isElement) {
            if (name == u"td" || name == u"th")
                out += u'\t';
            if (blockElements().contains(name))
                out += QStringLiteral("\n\n");
            stack.emplace_back(node, true);
        }
        const std::size_t firstChild = stack.size();
        for (xmlNodePtr child = node->children; child; child = child->next)
            stack.emplace_back(child, false);
        std::reverse(stack.begin() + std::ptrdiff_t(firstChild), stack.end());
    }
    return out;
}

QString normalizeEPUBText(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    static const QRegularExpression lineFeed(QStringLiteral(" *\\n *"));
    static const QRegularExpression blankLines(QStringLiteral("\\n{3,}"));
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    out.replace(QChar(0x00A0), u' ');
    out.replace(blanks, QStringLiteral(" "));
    out.replace(lineFeed, QStringLiteral("\n"));
    out.replace(blankLines, QStringLiteral("\n\n"));
    return out.trimmed();
}

QString firstHeadingText(xmlNodePtr body, const std::stop_token& token)
{
    // Pre-order with its own stack, like the text walk.
    std::vector<xmlNodePtr> stack{body};
    while (!stack.empty()) {
        xmlNodePtr node = stack.back();
        stack.pop_back();
        if (node->type == XML_ELEMENT_NODE && isHeading(xmlLocalName(node)))
            return normalizeEPUBText(xhtmlBlockText(node, token));
        if (node->type == XML_ENTITY_REF_NODE)
            continue;
        const std::size_t firstChild = stack.size();
        for (xmlNodePtr child = node->children; child; child = child->next)
            stack.push_back(child);
        std::reverse(stack.begin() + std::ptrdiff_t(firstChild), stack.end());
    }
    return {};
}

} // namespace qm::ResearchDocumentImporter
