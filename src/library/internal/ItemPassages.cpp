// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/ItemPassages.h"
#include "library/internal/Leb128.h"

#include "library/DocumentIndexer.h"
#include "library/LibrarySource.h"
#include "library/SearchVocabulary.h"

#include <algorithm>
#include <limits>

namespace qm::library {
namespace {

void appendNumber(QByteArray& bytes, quint64 value)
{
    appendLeb128(bytes, value);
}

class NumberReader {
public:
    explicit NumberReader(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }
    std::optional<quint64> next()
    {
        quint64 value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_position >= m_bytes.size())
                return std::nullopt;
            const auto byte = static_cast<unsigned char>(m_bytes[m_position++]);
            value |= quint64(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return value;
        }
        return std::nullopt;
    }
    std::optional<QString> text()
    {
        const auto size = next();
        if (!size || *size > quint64(m_bytes.size() - m_position))
            return std::nullopt;
        QString value = QString::fromUtf8(m_bytes.constData() + m_position, qsizetype(*size));
        m_position += qsizetype(*size);
        return value;
    }
    bool atEnd() const { return m_position == m_bytes.size(); }

private:
    const QByteArray& m_bytes;
    qsizetype m_position = 0;
};

} // namespace

ItemPassages itemPassages(const QUuid& itemId, const QString& title, const QString& text)
{
    // The very cutting and counting of the search, over a vocabulary of this
    // item alone, whose tokens are numbered from 0.
    SearchVocabulary vocabulary;
    const AssistantRAGDocument document{librarySource(itemId, librarySourceIdentifiers(itemId), title), text};
    const IndexedDocument indexed
        = documentIndexing::index(document, {}, vocabulary, documentIndexing::SignificantTerms::skipped);
    ItemPassages result;
    std::vector<ItemTerm> terms(std::size_t(vocabulary.tokenCount()));
    for (const auto& [tokenId, count] : indexed.titleCounts)
        terms[std::size_t(tokenId)].titleCount = count;
    for (std::size_t number = 0; number < indexed.chunks.size(); ++number) {
        const IndexedChunk& chunk = indexed.chunks[number];
        result.passages.push_back({chunk.id, chunk.location.chunkIndex, chunk.location.startUTF16Offset,
            chunk.location.endUTF16Offset, chunk.characterCount, chunk.tokenCount});
        for (const auto& [tokenId, count] : chunk.tokenCounts)
            terms[std::size_t(tokenId)].passageCounts.emplace_back(int(number), count);
    }
    for (std::size_t id = 0; id < terms.size(); ++id)
        terms[id].text = vocabulary.tokenText(int(id));
    // Every token the vocabulary numbered was counted in the title or a passage.
    std::sort(terms.begin(), terms.end(), [](const ItemTerm& a, const ItemTerm& b) { return a.text < b.text; });
    result.terms = std::move(terms);
    return result;
}

QByteArray encodePassages(const std::vector<ItemPassage>& passages)
{
    QByteArray bytes;
    appendNumber(bytes, passages.size());
    for (const ItemPassage& passage : passages) {
        const QByteArray id = passage.chunkId.toUtf8();
        appendNumber(bytes, quint64(id.size()));
        bytes.append(id);
        for (const qint64 number : {passage.index, passage.start, passage.end, passage.characters, passage.tokens})
            appendNumber(bytes, quint64(number));
    }
    return bytes;
}

std::optional<std::vector<ItemPassage>> decodePassages(const QByteArray& bytes)
{
    NumberReader reader(bytes);
    const auto count = reader.next();
    if (!count || *count > quint64(bytes.size()))
        return std::nullopt;
    std::vector<ItemPassage> passages(static_cast<std::size_t>(*count));
    for (ItemPassage& passage : passages) {
        auto id = reader.text();
        if (!id)
            return std::nullopt;
        passage.chunkId = std::move(*id);
        for (qint64* field : {&passage.index, &passage.start, &passage.end, &passage.characters, &passage.tokens}) {
            const auto number = reader.next();
            if (!number || *number > quint64(std::numeric_limits<qint64>::max()))
                return std::nullopt;
            *field = qint64(*number);
        }
    }
    if (!reader.atEnd())
        return std::nullopt;
    return passages;
}

QByteArray encodeCounts(const std::vector<std::pair<int, int>>& counts)
{
    QByteArray bytes;
    for (const auto& [passage, count] : counts) {
        appendNumber(bytes, quint64(passage));
        appendNumber(bytes, quint64(count));
    }
    return bytes;
}

bool appendCounts(const char* bytes, qsizetype size, std::vector<std::pair<int, int>>& counts)
{
    // The same numbers as NumberReader reads, without a copy of the bytes.
    qsizetype position = 0;
    const auto next = [&](quint64& value) {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (position >= size)
                return false;
            const auto byte = static_cast<unsigned char>(bytes[position++]);
            value |= quint64(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return value <= quint64(std::numeric_limits<int>::max());
        }
        return false;
    };
    while (position < size) {
        quint64 passage = 0;
        quint64 count = 0;
        if (!next(passage) || !next(count))
            return false;
        counts.emplace_back(int(passage), int(count));
    }
    return true;
}

QByteArray encodeNumbers(const std::vector<qint64>& numbers)
{
    QByteArray bytes;
    for (const qint64 number : numbers)
        appendNumber(bytes, quint64(number));
    return bytes;
}

std::optional<std::vector<qint64>> decodeNumbers(const QByteArray& bytes)
{
    NumberReader reader(bytes);
    std::vector<qint64> numbers;
    while (!reader.atEnd()) {
        const auto number = reader.next();
        if (!number || *number > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        numbers.push_back(qint64(*number));
    }
    return numbers;
}

} // namespace qm::library
