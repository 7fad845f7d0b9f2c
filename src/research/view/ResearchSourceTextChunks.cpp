// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchSourceTextChunks.h"

#include <algorithm>

namespace qm {

// Splits a text once into rows, each a start and a length in UTF-16 units of the one kept string,
// and converts between places in a row and offsets in the whole text. The constructor finds the
// line breaks and addLine() cuts what lies between them, so the rows stand in rising order of
// start, which the binary search in chunkAt() needs. A row's text is cut out only when data() is
// asked for it.
ResearchSourceTextChunks::ResearchSourceTextChunks(QString text, QObject* parent)
    : QAbstractListModel(parent), m_text(std::move(text))
{
    const qint64 size = m_text.size();
    m_chunks.reserve(static_cast<std::size_t>(size / 64 + 1));
    qint64 lineStart = 0;
    for (qint64 i = m_text.indexOf(u'\n'); i >= 0; i = m_text.indexOf(u'\n', i + 1)) {
        // For "a\r\nb" the break is at 2 and the row ends at 1; the test against lineStart also
        // keeps at(i - 1) from reading before the text.
        const qint64 end = i > lineStart && m_text.at(i - 1) == u'\r' ? i - 1 : i;
        addLine(lineStart, end);
        lineStart = i + 1;
    }
    // What follows the last break is a row even when empty, so an empty text still has one row.
    addLine(lineStart, size);
}

// Cuts a line into rows of at most `longestChunk` units, after the last space
// of a row's second half when it has one, and never inside a surrogate pair.
void ResearchSourceTextChunks::addLine(qint64 start, qint64 end)
{
    while (end - start > longestChunk) {
        qint64 cut = start + longestChunk;
        // Tries offsets 1999 down to 1001 of the row; the space found stays at the end of its row.
        for (qint64 i = cut - 1; i > start + longestChunk / 2; --i) {
            if (m_text.at(i).isSpace()) {
                cut = i + 1;
                break;
            }
        }
        if (m_text.at(cut).isLowSurrogate() && m_text.at(cut - 1).isHighSurrogate())
            --cut;
        m_chunks.push_back({start, cut - start});
        start = cut;
    }
    m_chunks.push_back({start, end - start});
}

int ResearchSourceTextChunks::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ResearchSourceTextChunks::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Chunk& chunk = m_chunks[static_cast<std::size_t>(index.row())];
    switch (role) {
    case TextRole:
        return m_text.mid(chunk.start, chunk.length);
    case StartRole:
        return chunk.start;
    case LengthRole:
        return chunk.length;
    default:
        return {};
    }
}

QHash<int, QByteArray> ResearchSourceTextChunks::roleNames() const
{
    return {{TextRole, "chunkText"}, {StartRole, "chunkStart"}, {LengthRole, "chunkLength"}};
}

int ResearchSourceTextChunks::chunkAt(qint64 offset) const
{
    // With rows starting at 0 and 3, offset 2 gives row 0; a negative offset is held at row 0.
    const auto after = std::ranges::upper_bound(m_chunks, offset, {}, &Chunk::start);
    return std::max(0, static_cast<int>(after - m_chunks.begin()) - 1);
}

qint64 ResearchSourceTextChunks::chunkStart(int row) const
{
    return row >= 0 && row < count() ? m_chunks[static_cast<std::size_t>(row)].start : 0;
}

qint64 ResearchSourceTextChunks::chunkLength(int row) const
{
    return row >= 0 && row < count() ? m_chunks[static_cast<std::size_t>(row)].length : 0;
}

qint64 ResearchSourceTextChunks::textOffset(int row, int position) const
{
    return chunkStart(row) + std::clamp<qint64>(position, 0, chunkLength(row));
}

int ResearchSourceTextChunks::rowPosition(int row, qint64 offset) const
{
    return static_cast<int>(std::clamp<qint64>(offset - chunkStart(row), 0, chunkLength(row)));
}

} // namespace qm
