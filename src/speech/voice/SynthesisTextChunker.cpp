// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SynthesisTextChunker.h"

#include "base/text/Graphemes.h"

#include <QRegularExpression>

#include <algorithm>

namespace qm {
namespace {

// Cuts text into chunks by trying coarse breaks first and finer ones just for the pieces that are
// still too long. chunkSynthesisText() splits at blank lines and gives each paragraph to a
// ChunkPacker, which goes down through sentences, comma parts and words. Short pieces gather in an
// accumulator until the next one would pass the limit. The accumulator is flushed before each step
// down to a finer level, which keeps the chunks in text order. Lengths are counted in graphemes,
// and a single word over the limit goes out whole.
constexpr int defaultLimit = 300;

const QStringList& sentenceAbbreviations()
{
    // Each entry carries its full stop, because splitSentences() compares it with text that ends
    // in the mark it found. Case matters.
    static const QStringList abbreviations{
        QStringLiteral("Dr."),   QStringLiteral("Mr."),   QStringLiteral("Mrs."), QStringLiteral("Ms."),
        QStringLiteral("Prof."), QStringLiteral("Sr."),   QStringLiteral("Jr."),  QStringLiteral("St."),
        QStringLiteral("Ave."),  QStringLiteral("Rd."),   QStringLiteral("Blvd."), QStringLiteral("Dept."),
        QStringLiteral("Inc."),  QStringLiteral("Ltd."),  QStringLiteral("Co."),  QStringLiteral("Corp."),
        QStringLiteral("etc."),  QStringLiteral("vs."),   QStringLiteral("i.e."), QStringLiteral("e.g."),
        QStringLiteral("Ph.D."),
    };
    return abbreviations;
}

// Unlike QString::trimmed(), this leaves line breaks in place. A text of nothing but spaces and
// tabs gives an empty string.
QString trimmedOfSpacesAndTabs(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(begin, end - begin).toString();
}

// Collects chunks, with the accumulator that packs short pieces together.
class ChunkPacker {
public:
    explicit ChunkPacker(int limit) : m_limit(limit) {}

    void addParagraph(const QString& paragraph)
    {
        // The accumulator is empty here, since a long paragraph ends with a flush and a short one
        // bypasses it. Appending straight to the chunks therefore keeps the order.
        if (graphemeCount(paragraph) <= m_limit) {
            m_chunks.append(paragraph);
            return;
        }
        for (const QString& sentence : splitSentences(paragraph)) {
            const QString trimmed = sentence.trimmed();
            if (!trimmed.isEmpty())
                addSentence(trimmed);
        }
        // Without this, the tail of the paragraph would run into the next long one or come out
        // after a short one.
        flush();
    }

    QStringList chunks() const { return m_chunks.isEmpty() ? QStringList{QString()} : m_chunks; }

private:
    void addSentence(const QString& sentence)
    {
        const int length = graphemeCount(sentence);
        if (length <= m_limit) {
            append(sentence, length, QStringLiteral(" "));
            return;
        }
        // Sends out the sentences gathered so far, so that they are not joined to the first comma
        // part with ", ". The last parts stay in the accumulator, where the next sentence may join
        // them.
        flush();
        // The split drops the commas. append() puts them back between parts that share a chunk,
        // but not where a chunk ends.
        for (const QString& part : sentence.split(u',')) {
            const QString trimmed = part.trimmed();
            if (!trimmed.isEmpty())
                addPart(trimmed);
        }
    }

    void addPart(const QString& part)
    {
        const int length = graphemeCount(part);
        if (length <= m_limit) {
            append(part, length, QStringLiteral(", "));
            return;
        }
        // addWords() writes to the chunks directly, so text still in the accumulator would
        // otherwise come out after these words.
        flush();
        addWords(part);
    }

    void addWords(const QString& part)
    {
        static const QRegularExpression spacesAndTabs(QStringLiteral("[ \\t]+"));
        QString words;
        int wordsLength = 0;
        for (const QString& word : part.split(spacesAndTabs, Qt::SkipEmptyParts)) {
            const int length = graphemeCount(word);
            // The 1 is the joining space. With a limit of 10, "abcd" and "efghi" fit (4 + 5 + 1),
            // while "abcd" and "efghij" make 11 and start a new chunk. The emptiness test lets an
            // over-long word through without an empty chunk before it.
            if (wordsLength + length + 1 > m_limit && !words.isEmpty()) {
                m_chunks.append(words.trimmed());
                words.clear();
                wordsLength = 0;
            }
            if (!words.isEmpty()) {
                words.append(u' ');
                wordsLength += 1;
            }
            words.append(word);
            wordsLength += length;
        }
        if (!words.isEmpty())
            m_chunks.append(words.trimmed());
    }

    void append(const QString& piece, int length, const QString& separator)
    {
        const int separatorLength = static_cast<int>(separator.size());
        // With a limit of 300 and 200 gathered, a sentence of 99 still fits (200 + 99 + 1) and one
        // of 100 causes a flush. A piece of exactly 300 goes into an empty accumulator, although
        // the sum with its separator is 301.
        if (m_currentLength + length + separatorLength > m_limit && !m_current.isEmpty())
            flush();
        if (!m_current.isEmpty()) {
            m_current.append(separator);
            m_currentLength += separatorLength;
        }
        m_current.append(piece);
        m_currentLength += length;
    }

    void flush()
    {
        if (!m_current.isEmpty())
            m_chunks.append(m_current.trimmed());
        m_current.clear();
        m_currentLength = 0;
    }

    int m_limit;
    QStringList m_chunks;
    QString m_current;
    // Graphemes in m_current, separators included, kept as a running sum so that the text is not
    // counted again for each piece.
    int m_currentLength = 0;
};

} // namespace

QStringList chunkSynthesisText(const QString& text, int limit)
{
    if (limit <= 0)
        limit = defaultLimit;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {QString()};
    // A single line break does not end a paragraph. Several blank lines in a row, with or without
    // spaces in them, count as one break.
    static const QRegularExpression paragraphBreak(QStringLiteral("\\n\\s*\\n"),
                                                   QRegularExpression::UseUnicodePropertiesOption);
    ChunkPacker packer(limit);
    for (const QString& paragraph : trimmed.split(paragraphBreak)) {
        const QString content = paragraph.trimmed();
        if (!content.isEmpty())
            packer.addParagraph(content);
    }
    return packer.chunks();
}

QStringList splitSentences(const QString& paragraph)
{
    // White space must follow the mark, so "3.14" is not cut and a mark at the very end gives no
    // match.
    static const QRegularExpression sentenceEnd(QStringLiteral("([.!?])\\s+"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    QStringList pieces;
    qsizetype start = 0;
    auto matches = sentenceEnd.globalMatch(paragraph);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString before =
            trimmedOfSpacesAndTabs(QStringView(paragraph).mid(start, match.capturedStart() - start)) +
            match.captured(1);
        const bool abbreviation = std::any_of(sentenceAbbreviations().begin(), sentenceAbbreviations().end(),
                                              [&](const QString& entry) { return before.endsWith(entry); });
        // `start` stays where it is, so the piece grows on to the next mark: "Dr. Smith came. He
        // left." gives "Dr. Smith came. " and "He left."
        if (abbreviation)
            continue;
        pieces.append(paragraph.mid(start, match.capturedEnd() - start));
        start = match.capturedEnd();
    }
    // The rest after the last break. The pieces joined together give back the paragraph unchanged.
    if (start < paragraph.size())
        pieces.append(paragraph.mid(start));
    return pieces.isEmpty() ? QStringList{paragraph} : pieces;
}

} // namespace qm
