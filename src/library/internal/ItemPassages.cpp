// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/ItemPassages.h"
#include "library/internal/AsciiTokens.h"
#include "library/internal/ItemTokenCounts.h"
#include "library/internal/Leb128.h"

#include "base/text/Graphemes.h"
#include "library/DocumentChunker.h"
#include "library/DocumentIndexer.h"
#include "library/LibrarySource.h"
#include "library/SearchText.h"

#include <QHash>
#include <QStringView>

#include <algorithm>
#include <limits>

namespace qm::library {
namespace {

void appendNumber(QByteArray& bytes, quint64 value)
{
    appendLeb128(bytes, value);
}

constexpr QLatin1StringView digestIdPrefix("chk_");
constexpr qsizetype digestBytes = 32;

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
    // A passage's id as encodePassages keeps it.
    std::optional<QString> id()
    {
        const auto kept = next();
        if (!kept)
            return std::nullopt;
        const bool digest = *kept == 1;
        if (!digest && *kept % 2 != 0)
            return std::nullopt;
        const quint64 size = digest ? quint64(digestBytes) : *kept / 2;
        if (size > quint64(m_bytes.size() - m_position))
            return std::nullopt;
        const QByteArrayView bytes(m_bytes.constData() + m_position, qsizetype(size));
        m_position += qsizetype(size);
        if (digest)
            return QString(digestIdPrefix) + QString::fromLatin1(bytes.toByteArray().toHex());
        return QString::fromUtf8(bytes);
    }
    bool atEnd() const { return m_position == m_bytes.size(); }

private:
    const QByteArray& m_bytes;
    qsizetype m_position = 0;
};

} // namespace

namespace {

// The search's tokens of one text (forEachToken), an ASCII one without a
// call through std::function for each.
template <typename Take>
void forEachSearchToken(const QString& text, Take&& take)
{
    if (isAsciiText(text))
        forEachAsciiToken(text, take);
    else
        forEachToken(text, take);
}

} // namespace

std::vector<ItemPassage> countItemTokens(
    const QUuid& itemId, const QString& title, const QString& text, ItemTokenCounts& counts)
{
    // The very cutting and counting of the search (documentIndexing::index):
    // the same passages, ids and tokens, counted in one walk.
    const AssistantRAGSource source = librarySource(itemId, librarySourceIdentifiers(itemId), title);
    counts.reset(text.size());
    forEachSearchToken(source.displayName, [&](QStringView token) { counts.count(token, -1); });
    const std::vector<LocatedChunk> chunks = chunking::locatedChunks(
        text, documentIndexing::passageCharacters, documentIndexing::passageOverlap);
    // Then each passage's characters are its units, as in most transcripts.
    const bool unitsAreCharacters = eachUnitIsAGrapheme(text);
    std::vector<ItemPassage> passages;
    passages.reserve(chunks.size());
    for (std::size_t number = 0; number < chunks.size(); ++number) {
        const LocatedChunk& located = chunks[number];
        qint64 tokens = 0;
        forEachSearchToken(located.text, [&](QStringView token) {
            counts.count(token, int(number));
            ++tokens;
        });
        passages.push_back({documentIndexing::chunkIdentifier(source.id, located), located.index,
            located.startUTF16Offset, located.endUTF16Offset,
            unitsAreCharacters ? located.text.size() : graphemeCount(located.text), tokens});
    }
    return passages;
}

ItemPassages itemPassages(const QUuid& itemId, const QString& title, const QString& text)
{
    thread_local ItemTokenCounts counts;
    ItemPassages result;
    result.passages = countItemTokens(itemId, title, text, counts);
    counts.eachInOrder([&](QStringView token, int titleCount, const std::vector<std::pair<int, int>>& passageCounts) {
        result.terms.push_back({token.toString(), titleCount, passageCounts});
    });
    return result;
}

namespace {

// Passage ids are mostly "chk_" and the hexadecimal SHA-256 of the passage
// (chunkIdentifier): such an id is kept as its 32 bytes, less than half its
// text. The id's number tells the two apart: twice the bytes of an id kept
// as text, or 1 for a digest (digestIdPrefix, digestBytes above).

bool isDigestId(const QString& id)
{
    if (id.size() != digestIdPrefix.size() + 2 * digestBytes || !id.startsWith(digestIdPrefix))
        return false;
    for (qsizetype i = digestIdPrefix.size(); i < id.size(); ++i) {
        const char16_t unit = id[i].unicode();
        if (!((unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f')))
            return false;
    }
    return true;
}

} // namespace

QByteArray encodePassages(const std::vector<ItemPassage>& passages)
{
    QByteArray bytes;
    appendNumber(bytes, passages.size());
    for (const ItemPassage& passage : passages) {
        if (isDigestId(passage.chunkId)) {
            appendNumber(bytes, 1);
            bytes.append(QByteArray::fromHex(passage.chunkId.sliced(digestIdPrefix.size()).toLatin1()));
        } else {
            const QByteArray id = passage.chunkId.toUtf8();
            appendNumber(bytes, quint64(id.size()) * 2);
            bytes.append(id);
        }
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
        auto id = reader.id();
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

// Each (passage, count) as one number, the step from the passage before
// (less one: passages ascend) above two bits of the count, which are 0 for
// a count of more than 3 that follows as a number of its own: a passage
// that holds a token once or a few times, as most do, takes one byte.
QByteArray encodeCounts(const std::vector<std::pair<int, int>>& counts)
{
    QByteArray bytes;
    encodeCountsInto(bytes, counts);
    return bytes;
}

void encodeCountsInto(QByteArray& bytes, const std::vector<std::pair<int, int>>& counts)
{
    // Gathered on the stack and appended a stretch at a time: a library's
    // cut appends the counts of millions of tokens.
    constexpr std::ptrdiff_t stretch = 64;
    constexpr std::ptrdiff_t mostPerPair = 16;
    char head[stretch];
    char* end = head;
    int previous = -1;
    for (const auto& [passage, count] : counts) {
        if (end - head > stretch - mostPerPair) {
            bytes.append(head, end - head);
            end = head;
        }
        const auto step = quint64(passage - previous - 1);
        const bool small = count >= 1 && count <= 3;
        end = putLeb128(end, step << 2 | (small ? quint64(count) : 0));
        if (!small)
            end = putLeb128(end, quint64(count));
        previous = passage;
    }
    bytes.append(head, end - head);
}

bool appendCounts(const char* bytes, qsizetype size, std::vector<std::pair<int, int>>& counts)
{
    // The same numbers as NumberReader reads, without a copy of the bytes.
    const QByteArrayView view(bytes, size);
    qsizetype position = 0;
    constexpr auto most = quint64(std::numeric_limits<int>::max());
    qint64 previous = -1;
    while (position < size) {
        quint64 head = 0;
        if (!readLeb128(view, position, head))
            return false;
        quint64 count = head & 3;
        const quint64 step = head >> 2;
        if (count == 0 && !readLeb128(view, position, count))
            return false;
        if (step > most || count > most || quint64(previous + 1) + step > most)
            return false;
        previous += 1 + qint64(step);
        counts.emplace_back(int(previous), int(count));
    }
    return true;
}

// Ascending and as steps from the one before: most steps take a byte.
QByteArray encodeNumberSet(std::vector<qint64> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    QByteArray bytes;
    qint64 previous = 0;
    for (const qint64 number : numbers) {
        appendNumber(bytes, quint64(number - previous));
        previous = number;
    }
    return bytes;
}

std::optional<std::vector<qint64>> decodeNumberSet(const QByteArray& bytes)
{
    NumberReader reader(bytes);
    std::vector<qint64> numbers;
    qint64 previous = 0;
    while (!reader.atEnd()) {
        const auto step = reader.next();
        if (!step || *step > quint64(std::numeric_limits<qint64>::max() - previous))
            return std::nullopt;
        // Only the first number may equal the one before it (0): a step of
        // 0 later would repeat a number, which no set written here holds.
        if (*step == 0 && !numbers.empty())
            return std::nullopt;
        previous += qint64(*step);
        numbers.push_back(previous);
    }
    return numbers;
}

} // namespace qm::library
