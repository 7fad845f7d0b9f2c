// SPDX-License-Identifier: GPL-3.0-or-later
// One EPUB chapter's markup as plain text, through libxml2's HTML parser.
#include "documents/archive/EpubText.h"

#include "base/CancellationError.h"
#include "documents/DocumentExtractorError.h"
#include "documents/convert/HtmlSaxParser.h"

#include <QSet>

#include <libxml/HTMLparser.h>

#include <climits>
#include <memory>

namespace qm::DocumentArchiveExtractor {

namespace {

// The entities the chapter text decodes. Those the parser knows as XML's own
// stay for it to decode (a "&lt;" must not open a tag); the others become
// their characters here. Every other reference is written out as text.
struct CommonEntity {
    QLatin1StringView reference; // without the ampersand
    const char* replacement;     // UTF-8; null to leave the reference to the parser
};

constexpr CommonEntity commonEntities[] = {
    {QLatin1StringView("amp;"), nullptr},         {QLatin1StringView("lt;"), nullptr},
    {QLatin1StringView("gt;"), nullptr},          {QLatin1StringView("quot;"), nullptr},
    {QLatin1StringView("nbsp;"), " "},            {QLatin1StringView("apos;"), "'"},
    {QLatin1StringView("#39;"), "'"},             {QLatin1StringView("mdash;"), "\u2014"},
    {QLatin1StringView("ndash;"), "\u2013"},      {QLatin1StringView("hellip;"), "\u2026"},
    {QLatin1StringView("laquo;"), "\u00ab"},      {QLatin1StringView("raquo;"), "\u00bb"},
};

// The markup as UTF-8 for the parser, each ampersand rewritten as the table
// above says. One pass; the spans between ampersands are copied whole.
QByteArray parserInput(const QString& markup)
{
    QByteArray out;
    out.reserve(markup.size() + markup.size() / 8);
    const QStringView text(markup);
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype ampersand = text.indexOf(u'&', from);
        const qsizetype end = ampersand < 0 ? text.size() : ampersand;
        out += text.mid(from, end - from).toUtf8();
        if (ampersand < 0)
            break;
        const QStringView rest = text.mid(ampersand + 1);
        const CommonEntity* known = nullptr;
        for (const CommonEntity& entity : commonEntities) {
            if (rest.startsWith(entity.reference)) {
                known = &entity;
                break;
            }
        }
        if (!known) {
            out += "&amp;";
            from = ampersand + 1;
        } else if (!known->replacement) {
            out += '&';
            from = ampersand + 1;
        } else {
            out += known->replacement;
            from = ampersand + 1 + known->reference.size();
        }
    }
    return out;
}

bool endsLine(const QByteArray& name)
{
    static const QSet<QByteArray> names{"p",  "div", "li", "h1", "h2",         "h3",
                                        "h4", "h5",  "h6", "blockquote", "tr"};
    return names.contains(name);
}

bool isDropped(const QByteArray& name) { return name == "script" || name == "style"; }

// The text as the parser reports it, building no tree; a stop of the token
// ends the parse at the next element or run of text.
class ChapterTextSink {
public:
    explicit ChapterTextSink(std::stop_token token) : m_token(std::move(token)) {}

    void startElement(const QByteArray& name)
    {
        if (m_dropped > 0 || isDropped(name)) {
            ++m_dropped;
            return;
        }
        if (name == "br")
            m_text += u'\n';
    }

    void endElement(const QByteArray& name)
    {
        if (m_dropped > 0) {
            --m_dropped;
            return;
        }
        if (endsLine(name))
            m_text += u'\n';
    }

    void characters(const char* text, int length)
    {
        if (m_dropped == 0)
            m_text += QString::fromUtf8(text, length);
    }

    bool stopRequested() const { return m_token.stop_requested(); }

    // Runs of three or more line feeds made two, trimmed; one pass in place.
    QString takeText()
    {
        qsizetype kept = 0;
        int feeds = 0;
        for (qsizetype index = 0; index < m_text.size(); ++index) {
            const QChar c = m_text[index];
            feeds = c == u'\n' ? feeds + 1 : 0;
            if (feeds <= 2)
                m_text[kept++] = c;
        }
        m_text.truncate(kept);
        return std::move(m_text).trimmed();
    }

private:
    std::stop_token m_token;
    QString m_text;
    int m_dropped = 0;
};

ChapterTextSink& sinkOf(void* context)
{
    return *static_cast<ChapterTextSink*>(static_cast<htmlParserCtxtPtr>(context)->_private);
}

void stopWhenAsked(void* context)
{
    if (sinkOf(context).stopRequested())
        xmlStopParser(static_cast<htmlParserCtxtPtr>(context));
}

QByteArray lowerName(const xmlChar* name) { return QByteArray(reinterpret_cast<const char*>(name)).toLower(); }

void onStartElement(void* context, const xmlChar* name, const xmlChar**)
{
    sinkOf(context).startElement(lowerName(name));
    stopWhenAsked(context);
}

void onEndElement(void* context, const xmlChar* name) { sinkOf(context).endElement(lowerName(name)); }

void onCharacters(void* context, const xmlChar* text, int length)
{
    sinkOf(context).characters(reinterpret_cast<const char*>(text), length);
    stopWhenAsked(context);
}

} // namespace

QString epubMarkupToText(QString markup, std::stop_token token, const QString& name)
{
    throwIfCancelled(token);
    QByteArray bytes = parserInput(markup);
    markup = QString(); // a chapter may be a quarter of a gigabyte as UTF-16
    if (bytes.size() > INT_MAX)
        throw DocumentExtractor::Error::tooLarge(name);
    ChapterTextSink sink(token);
    DocumentExtractor::HtmlParserContext context =
        DocumentExtractor::htmlReadingContext(&sink, &onStartElement, &onEndElement, &onCharacters, name);
    // The bytes are UTF-8 whatever the chapter declares: it was decoded before.
    const int options = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER
                        | HTML_PARSE_IGNORE_ENC;
    htmlDocPtr document =
        htmlCtxtReadMemory(context.get(), bytes.constData(), int(bytes.size()), nullptr, "UTF-8", options);
    xmlFreeDoc(document);
    throwIfCancelled(token);
    DocumentExtractor::throwIfParserGaveUp(context.get(), name);
    context.reset(); // with the parser's copy of the bytes
    bytes = QByteArray();
    return sink.takeText();
}

} // namespace qm::DocumentArchiveExtractor
