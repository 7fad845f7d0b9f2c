// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/convert/HtmlTextReader.h"

#include "documents/DocumentExtractorError.h"
#include "documents/TextDecoding.h"
#include "documents/convert/ConvertedTextLimits.h"

#include <QSet>
#include <QStringList>

#include <libxml/HTMLparser.h>

#include <climits>

namespace qm::DocumentExtractor {

namespace {

const QSet<QByteArray>& droppedElements()
{
    static const QSet<QByteArray> names{"script", "style", "head", "template", "noscript"};
    return names;
}

const QSet<QByteArray>& blockElements()
{
    static const QSet<QByteArray> names{
        "p",      "div",     "li",     "h1",     "h2",      "h3",       "h4",     "h5",      "h6",
        "blockquote", "tr",  "table",  "ul",     "ol",      "dl",       "dt",     "dd",      "pre",
        "section", "article", "header", "footer", "nav",    "aside",    "main",   "figure",  "figcaption",
        "hr",     "address", "form",   "fieldset", "caption", "body",   "html",   "title",   "details",
        "summary", "center"};
    return names;
}

class HtmlWalker {
public:
    explicit HtmlWalker(const QString& name) : m_name(name) {}

    void walk(const xmlNode* node, int depth)
    {
        if (depth > maximumMarkupNesting)
            throw Error::tooLarge(m_name + QStringLiteral(" nests elements deeper than the local safety limit of ")
                                  + QString::number(maximumMarkupNesting) + QStringLiteral(" levels"));
        for (const xmlNode* child = node->children; child; child = child->next)
            visit(child, depth + 1);
    }

    QString text() const
    {
        QStringList lines;
        for (const QString& line : m_text.split(u'\n')) {
            QString trimmed = line;
            while (!trimmed.isEmpty() && trimmed.front() == u' ')
                trimmed.remove(0, 1);
            while (!trimmed.isEmpty() && trimmed.back() == u' ')
                trimmed.chop(1);
            if (!trimmed.trimmed().isEmpty())
                lines.append(trimmed);
        }
        return lines.join(u'\n');
    }

private:
    void visit(const xmlNode* node, int depth)
    {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            appendText(QString::fromUtf8(reinterpret_cast<const char*>(node->content)));
            return;
        }
        if (node->type != XML_ELEMENT_NODE)
            return;
        const QByteArray name = QByteArray(reinterpret_cast<const char*>(node->name)).toLower();
        if (droppedElements().contains(name))
            return;
        if (name == "br") {
            append(QStringLiteral("\n"));
            return;
        }
        const bool block = blockElements().contains(name);
        const bool preformatted = name == "pre";
        if (block)
            append(QStringLiteral("\n"));
        if (preformatted)
            ++m_preformatted;
        walk(node, depth);
        if (preformatted)
            --m_preformatted;
        if (block)
            append(QStringLiteral("\n"));
        else if (name == "td" || name == "th")
            append(QStringLiteral("\t"));
    }

    void appendText(const QString& text)
    {
        if (m_preformatted > 0) {
            append(text);
            return;
        }
        QString collapsed;
        collapsed.reserve(text.size());
        bool space = !m_text.isEmpty() && (m_text.back() == u' ' || m_text.back() == u'\n' || m_text.back() == u'\t');
        for (const QChar c : text) {
            if (c == u' ' || c == u'\n' || c == u'\r' || c == u'\t' || c == u'\f') {
                if (!space)
                    collapsed.append(u' ');
                space = true;
            } else {
                collapsed.append(c == QChar(0x00A0) ? u' ' : c);
                space = false;
            }
        }
        append(collapsed);
    }

    void append(const QString& text)
    {
        m_text += text;
        if (m_text.size() > maximumConvertedTextLength)
            throw Error::tooLarge(m_name + QStringLiteral(" holds more text than the local safety limit of ")
                                  + QString::number(maximumConvertedTextLength) + QStringLiteral(" characters"));
    }

    const QString& m_name;
    QString m_text;
    int m_preformatted = 0;
};

bool declaresCharset(const QByteArray& html)
{
    return html.left(4096).toLower().contains("charset");
}

} // namespace

QString htmlToText(const QByteArray& html, const QString& name, const QByteArray& encoding)
{
    QByteArray bytes = html;
    QByteArray charset = encoding;
    // Without a declaration the page is decoded as any text file is, rather
    // than as the parser's default of ISO Latin 1.
    if (charset.isEmpty() && !declaresCharset(html)) {
        bytes = decodeText(html).text.toUtf8();
        charset = "UTF-8";
    }
    if (bytes.size() > INT_MAX)
        throw Error::tooLarge(name);
    const int options = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER;
    std::unique_ptr<htmlParserCtxt, decltype(&htmlFreeParserCtxt)> context(htmlNewParserCtxt(), &htmlFreeParserCtxt);
    if (!context)
        throw Error::corrupt(QStringLiteral("invalid HTML in ") + name + QStringLiteral(": out of memory"));
    htmlDocPtr document = htmlCtxtReadMemory(context.get(), bytes.constData(), int(bytes.size()), nullptr,
                                             charset.isEmpty() ? nullptr : charset.constData(), options);
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> owner(document, &xmlFreeDoc);
    // The parser recovers from ordinary mistakes; one it stopped at (its own
    // depth limit, above all) would leave only part of the page.
    if (context->disableSAX != 0) {
        const xmlError* error = xmlCtxtGetLastError(context.get());
        const QString message = error && error->message ? QString::fromUtf8(error->message).trimmed() : QString();
        if (message.contains(QLatin1String("depth")))
            throw Error::tooLarge(name + QStringLiteral(" nests elements deeper than the HTML parser's limit of 256 levels"));
        throw Error::corrupt(QStringLiteral("invalid HTML in ") + name + QStringLiteral(": ") + message);
    }
    if (!document)
        return {};
    HtmlWalker walker(name);
    walker.walk(reinterpret_cast<const xmlNode*>(document), 0);
    return walker.text();
}

} // namespace qm::DocumentExtractor
