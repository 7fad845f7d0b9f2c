// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/convert/HtmlTextReader.h"

#include "base/CancellationError.h"
#include "documents/DocumentExtractorError.h"
#include "documents/TextDecoding.h"
#include "documents/convert/ConvertedTextLimits.h"
#include "documents/convert/HtmlSaxParser.h"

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

// Reads the page as the parser reports it, element by element, building no
// tree: memory stays the size of the text, however many elements the page has.
class HtmlTextSink {
public:
    HtmlTextSink(const QString& name, std::stop_token token) : m_name(name), m_token(std::move(token)) {}

    void startElement(const QByteArray& name)
    {
        if (++m_depth > maximumMarkupNesting) {
            m_tooDeep = true;
            return;
        }
        if (m_skipped > 0 || droppedElements().contains(name)) {
            ++m_skipped;
            return;
        }
        if (name == "br" || blockElements().contains(name))
            append(QStringLiteral("\n"));
        if (name == "pre")
            ++m_preformatted;
    }

    void endElement(const QByteArray& name)
    {
        --m_depth;
        if (m_skipped > 0) {
            --m_skipped;
            return;
        }
        if (name == "pre" && m_preformatted > 0)
            --m_preformatted;
        if (name == "br")
            return;
        if (blockElements().contains(name))
            append(QStringLiteral("\n"));
        else if (name == "td" || name == "th")
            append(QStringLiteral("\t"));
    }

    void characters(const char* text, int length)
    {
        if (m_skipped > 0)
            return;
        appendText(QString::fromUtf8(text, length));
    }

    // True once the page went past a limit; the parser is then stopped.
    // True once the page went past a limit or the token stopped; the parser
    // is then stopped.
    bool overLimit() const { return m_tooDeep || m_tooLong || m_token.stop_requested(); }

    void throwIfOverLimit() const
    {
        if (m_tooDeep)
            throw Error::tooLarge(m_name + QStringLiteral(" nests elements deeper than the local safety limit of ")
                                  + QString::number(maximumMarkupNesting) + QStringLiteral(" levels"));
        if (m_tooLong)
            throw Error::tooLarge(m_name + QStringLiteral(" holds more text than the local safety limit of ")
                                  + QString::number(maximumConvertedTextLength) + QStringLiteral(" characters"));
    }

    // The lines without the spaces at their ends, blank lines left out; one
    // pass, so a page of millions of short lines costs no list of them.
    QString text() const
    {
        QString out;
        out.reserve(m_text.size());
        qsizetype start = 0;
        while (start <= m_text.size()) {
            qsizetype end = m_text.indexOf(u'\n', start);
            if (end < 0)
                end = m_text.size();
            qsizetype first = start;
            qsizetype last = end;
            while (first < last && m_text[first] == u' ')
                ++first;
            while (last > first && m_text[last - 1] == u' ')
                --last;
            const QStringView line = QStringView(m_text).mid(first, last - first);
            if (!line.trimmed().isEmpty()) {
                if (!out.isEmpty())
                    out += u'\n';
                out += line;
            }
            start = end + 1;
        }
        return out;
    }

private:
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
        if (m_tooLong)
            return;
        m_text += text;
        if (m_text.size() > maximumConvertedTextLength)
            m_tooLong = true;
    }

    const QString& m_name;
    const std::stop_token m_token;
    QString m_text;
    int m_depth = 0;
    int m_skipped = 0;
    int m_preformatted = 0;
    bool m_tooDeep = false;
    bool m_tooLong = false;
};

// The parser's callbacks; its context carries the sink in its user field.
HtmlTextSink& sinkOf(void* context)
{
    return *static_cast<HtmlTextSink*>(static_cast<htmlParserCtxtPtr>(context)->_private);
}

void stopWhenOverLimit(void* context)
{
    if (sinkOf(context).overLimit())
        xmlStopParser(static_cast<htmlParserCtxtPtr>(context));
}

void onStartElement(void* context, const xmlChar* name, const xmlChar**)
{
    sinkOf(context).startElement(QByteArray(reinterpret_cast<const char*>(name)).toLower());
    stopWhenOverLimit(context);
}

void onEndElement(void* context, const xmlChar* name)
{
    sinkOf(context).endElement(QByteArray(reinterpret_cast<const char*>(name)).toLower());
}

void onCharacters(void* context, const xmlChar* text, int length)
{
    sinkOf(context).characters(reinterpret_cast<const char*>(text), length);
    stopWhenOverLimit(context);
}

bool declaresCharset(const QByteArray& html)
{
    return html.left(4096).toLower().contains("charset");
}

} // namespace

QString htmlToText(const QByteArray& html, const QString& name, const QByteArray& encoding, std::stop_token token)
{
    throwIfCancelled(token);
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
    HtmlTextSink sink(name, token);
    const HtmlParserContext context = htmlReadingContext(&sink, &onStartElement, &onEndElement, &onCharacters, name);
    htmlDocPtr document = htmlCtxtReadMemory(context.get(), bytes.constData(), int(bytes.size()), nullptr,
                                             charset.isEmpty() ? nullptr : charset.constData(), options);
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> owner(document, &xmlFreeDoc);
    throwIfCancelled(token);
    sink.throwIfOverLimit();
    throwIfParserGaveUp(context.get(), name);
    return sink.text();
}
} // namespace qm::DocumentExtractor
