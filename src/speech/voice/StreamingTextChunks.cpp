// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/StreamingTextChunks.h"

#include "base/text/Graphemes.h"

#include <QTextBoundaryFinder>

namespace qm {
namespace {

bool isBreakCharacter(const QString& character)
{
    static const QStringList breaks{u","_qs, u";"_qs, u":"_qs, u"—"_qs, u"–"_qs, u")"_qs, u"»"_qs};
    return breaks.contains(character);
}

bool isSpaceOrTab(const QString& character)
{
    return character == u" "_qs || character == u"\t"_qs;
}

// `characters` without leading and trailing spaces and tabs, joined.
QString trimmedOfSpacesAndTabs(const QStringList& characters)
{
    qsizetype start = 0;
    qsizetype end = characters.size();
    while (start < end && isSpaceOrTab(characters[start]))
        ++start;
    while (end > start && isSpaceOrTab(characters[end - 1]))
        --end;
    return characters.mid(start, end - start).join(QString());
}

// Where to cut the window (the index of the character the piece ends with).
qsizetype cutIndex(const QStringList& window)
{
    for (qsizetype i = window.size() - 1; i >= 0; --i)
        if (isBreakCharacter(window[i]))
            return i;
    const qsizetype space = window.lastIndexOf(u" "_qs);
    return space >= 0 ? space : window.size() - 1;
}

// Packs pieces into chunks; the limit is `first` until the first chunk is out.
class ChunkPacker {
public:
    ChunkPacker(int first, int later) : m_limit(first), m_later(later) {}

    int limit() const { return m_limit; }

    void add(const QString& piece)
    {
        const int pieceLength = graphemeCount(piece);
        if (m_current.isEmpty()) {
            m_current = piece;
            m_length = pieceLength;
        } else if (m_length + pieceLength + 1 > m_limit) {
            emitCurrent();
            m_current = piece;
            m_length = pieceLength;
        } else {
            m_current += u' ' + piece;
            m_length += pieceLength + 1;
        }
        if (m_length >= m_limit) {
            emitCurrent();
            m_current.clear();
            m_length = 0;
        }
    }

    QStringList finish()
    {
        if (!m_current.trimmed().isEmpty())
            m_chunks.append(m_current.trimmed());
        return m_chunks;
    }

private:
    void emitCurrent()
    {
        const QString trimmed = m_current.trimmed();
        if (!trimmed.isEmpty())
            m_chunks.append(trimmed);
        m_limit = m_later;
    }

    int m_limit;
    int m_later;
    QString m_current;
    int m_length = 0;
    QStringList m_chunks;
};

} // namespace

QStringList sentencesOf(const QString& text)
{
    QStringList sentences;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        const QString sentence = text.mid(start, end - start).trimmed();
        if (!sentence.isEmpty())
            sentences.append(sentence);
        start = end;
    }
    if (sentences.isEmpty())
        sentences.append(text);
    return sentences;
}

QStringList splitLongSentence(const QString& sentence, int limit)
{
    QStringList rest = graphemes(sentence);
    if (rest.size() <= limit)
        return {sentence};
    QStringList pieces;
    while (rest.size() > limit) {
        const QStringList window = rest.mid(0, limit);
        const qsizetype cut = cutIndex(window);
        const QString piece = trimmedOfSpacesAndTabs(window.mid(0, cut + 1));
        if (!piece.isEmpty())
            pieces.append(piece);
        rest = rest.mid(cut + 1);
        while (!rest.isEmpty() && rest.first() == u" "_qs)
            rest.removeFirst();
    }
    const QString last = trimmedOfSpacesAndTabs(rest);
    if (!last.isEmpty())
        pieces.append(last);
    return pieces;
}

QStringList chunkForStreaming(const QString& text, int first, int later)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (graphemeCount(trimmed) <= first)
        return {trimmed};
    ChunkPacker packer(first, later);
    for (const QString& sentence : sentencesOf(trimmed))
        for (const QString& piece : splitLongSentence(sentence, packer.limit()))
            packer.add(piece);
    return packer.finish();
}

} // namespace qm
