// SPDX-License-Identifier: GPL-3.0-or-later
// TTML and DFXP: the timed paragraphs of a Timed Text document.
#include "base/CancellationError.h"
#include "documents/DocumentExtractorError.h"
#include "documents/convert/ConvertedTextLimits.h"
#include "documents/SubtitleImport.h"
#include "documents/SubtitleImportText.h"
#include "base/text/PlainDecimal.h"

#include <QXmlStreamReader>

namespace qm::SubtitleImport {

namespace {

struct Paragraph {
    std::optional<QString> begin;
    std::optional<QString> end;
    std::optional<QString> dur;
    QString text;
};

std::optional<QString> attribute(const QXmlStreamAttributes& attributes, QStringView name)
{
    for (const QXmlStreamAttribute& attribute : attributes)
        if (attribute.name() == name)
            return attribute.value().toString();
    return std::nullopt;
}

std::optional<Cue> timedCue(const Paragraph& paragraph)
{
    const auto begin = paragraph.begin ? parseTTMLTime(*paragraph.begin) : std::nullopt;
    if (!begin)
        return std::nullopt;
    double end = 0;
    if (paragraph.end) {
        const auto parsed = parseTTMLTime(*paragraph.end);
        if (!parsed)
            return std::nullopt;
        end = *parsed;
    } else {
        const auto dur = paragraph.dur ? parseTTMLTime(*paragraph.dur) : std::nullopt;
        if (!dur)
            return std::nullopt;
        end = *begin + *dur;
    }
    if (!(end > *begin))
        return std::nullopt;
    const QString text = cleanCueText(paragraph.text);
    if (text.isEmpty())
        return std::nullopt;
    return Cue{*begin, end, text};
}

// The cues of a document's paragraphs, built as its elements are read.
class TimedParagraphs {
public:
    std::size_t depth() const { return m_elements.size(); }

    void start(const QXmlStreamReader& reader)
    {
        const QStringView name = reader.name();
        if (m_insideBreak > 0) {
            m_elements.push_back(Kind::other);
        } else if (name == u"br") {
            append(QStringLiteral("\n"));
            ++m_insideBreak;
            m_elements.push_back(Kind::lineBreak);
        } else if (name == u"p") {
            const QXmlStreamAttributes attributes = reader.attributes();
            m_paragraphs.push_back(
                {attribute(attributes, u"begin"), attribute(attributes, u"end"), attribute(attributes, u"dur"), {}});
            m_open.push_back(m_paragraphs.size() - 1);
            m_elements.push_back(Kind::paragraph);
        } else {
            m_elements.push_back(Kind::other);
        }
    }

    void end()
    {
        if (m_elements.empty())
            return;
        if (m_elements.back() == Kind::paragraph)
            closeParagraph();
        else if (m_elements.back() == Kind::lineBreak)
            --m_insideBreak;
        m_elements.pop_back();
    }

    void characters(QStringView text)
    {
        if (m_insideBreak == 0 && !m_open.empty())
            append(text.toString());
    }

    std::vector<Cue> takeCues() { return std::move(m_cues); }

private:
    // Per open element: whether it is a "p", a "br" or anything else.
    enum class Kind : char { paragraph, lineBreak, other };

    void append(const QString& piece)
    {
        for (std::size_t index : m_open)
            m_paragraphs[index].text += piece;
        m_held += piece.size() * qsizetype(m_open.size());
        if (m_held > DocumentExtractor::maximumConvertedTextLength)
            throw DocumentExtractor::Error::tooLarge(QStringLiteral("TTML holds more text than the local safety limit of ")
                                                     + QString::number(DocumentExtractor::maximumConvertedTextLength)
                                                     + QStringLiteral(" characters"));
    }

    void closeParagraph()
    {
        m_open.pop_back();
        if (!m_open.empty())
            return;
        for (const Paragraph& paragraph : m_paragraphs)
            if (auto cue = timedCue(paragraph))
                m_cues.push_back(std::move(*cue));
        m_paragraphs.clear();
    }

    std::vector<Cue> m_cues;
    // The paragraphs started since none was open, in start order; they become
    // cues once the outermost one ends.
    std::vector<Paragraph> m_paragraphs;
    // Indices into `m_paragraphs` of the open "p" elements, outermost first: a
    // paragraph inside another adds its text to both.
    std::vector<std::size_t> m_open;
    std::vector<Kind> m_elements;
    int m_insideBreak = 0;
    qsizetype m_held = 0;
};

// UTF-16 units handed to the XML reader at a time.
constexpr qsizetype ttmlPieceLength = 1 << 20;

[[noreturn]] void refuse(const QString& why)
{
    throw DocumentExtractor::Error::extractionFailed(QStringLiteral("invalid TTML XML: ") + why);
}

} // namespace

std::optional<double> parseTTMLTime(const QString& text)
{
    const QString value = trimSpaces(text).toLower();
    // The first unit whose number reads wins: "ms" before "s".
    static const std::pair<const char*, double> units[] = {{"ms", 0.001}, {"s", 1}, {"m", 60}, {"h", 3600}};
    for (const auto& [unit, factor] : units)
        if (value.endsWith(QLatin1String(unit)))
            if (const auto number = plainDecimal(value.chopped(qsizetype(qstrlen(unit)))))
                return *number * factor;
    return parseClockTime(value);
}

// One pass of a streaming reader: no tree is built, nesting is counted and
// capped, and a document type declaration (the only way to declare entities,
// internal or external) is refused outright, so neither entity expansion nor
// depth can make the walk grow beyond the text it reads.
std::vector<Cue> parseTTML(const QString& text, std::stop_token token)
{
    if (!text.isValidUtf16())
        throw DocumentExtractor::Error::readFailed(QStringLiteral("TTML is not UTF-8 text"));
    // The reader is given the text a piece at a time: given all of it, it
    // would hold a UTF-8 copy of the whole document.
    QXmlStreamReader reader;
    qsizetype given = 0;
    const auto giveMore = [&] {
        qsizetype end = std::min(text.size(), given + ttmlPieceLength);
        if (end < text.size() && text[end - 1].isHighSurrogate())
            --end; // a pair stays whole
        reader.addData(text.mid(given, end - given));
        given = end;
    };
    giveMore();
    TimedParagraphs paragraphs;
    for (unsigned tokens = 1;; ++tokens) {
        if (tokens % 4096 == 0)
            throwIfCancelled(token);
        if (reader.atEnd()) {
            // The end of the piece given so far: the next one, else the end.
            if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError || given == text.size())
                break;
            giveMore();
        }
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD: refuse(QStringLiteral("document type declarations are not accepted"));
        case QXmlStreamReader::StartElement:
            if (paragraphs.depth() >= std::size_t(maximumTtmlDepth))
                refuse(QStringLiteral("elements are nested too deeply"));
            paragraphs.start(reader);
            break;
        case QXmlStreamReader::EndElement: paragraphs.end(); break;
        case QXmlStreamReader::Characters: paragraphs.characters(reader.text()); break;
        default: break;
        }
    }
    if (reader.hasError())
        refuse(reader.errorString());
    return paragraphs.takeCues();
}

} // namespace qm::SubtitleImport
