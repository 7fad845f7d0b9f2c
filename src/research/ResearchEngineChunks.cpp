// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchEngine.h"

#include "base/text/Graphemes.h"
#include "models/SHA256Digest.h"
#include "research/ResearchCoding.h"
#include "research/ResearchText.h"

namespace qm::ResearchEngine {

namespace {

QString rangeText(const char* label, const ResearchSource& source, qint64 start, qint64 end)
{
    return QLatin1StringView(label) + researchcoding::uuidText(source.id) + '|' + source.digest + '|'
           + QString::number(start) + '|' + QString::number(end);
}

// Where a core that would end at `hardEnd` is cut: after the last line feed of
// the window, else after its last white-space character, else at `hardEnd`.
qsizetype cutPosition(const QString& text, qsizetype start, qsizetype hardEnd)
{
    const qsizetype windowStart = std::max(start, graphemesBefore(text, hardEnd, boundaryWindow));
    for (qsizetype at = hardEnd - 1; at >= windowStart; --at) {
        // A line feed always ends its character (a CR LF pair included).
        if (text.at(at) == u'\n')
            return at + 1;
    }
    return endOfLastWhiteSpace(text, windowStart, hardEnd).value_or(hardEnd);
}

ResearchChunk chunkOver(const ResearchSource& source, qint64 index, qsizetype start, qsizetype end)
{
    const QString& text = source.text;
    return {chunkID(source, start, end), source.id,          index, text.mid(start, end - start), start, end,
            contextBeforeOf(text, start), contextAfterOf(text, end)};
}

} // namespace

bool mapsOntoCharacters(const QString& text, qint64 start, qint64 end)
{
    return start >= 0 && start <= end && end <= text.size() && isGraphemeBoundary(text, qsizetype(start))
           && isGraphemeBoundary(text, qsizetype(end));
}

QString contextBeforeOf(const QString& text, qint64 position)
{
    const qsizetype from = graphemesBefore(text, qsizetype(position), contextLength);
    return text.mid(from, qsizetype(position) - from);
}

QString contextAfterOf(const QString& text, qint64 position)
{
    const qsizetype to = graphemesAfter(text, qsizetype(position), contextLength);
    return text.mid(qsizetype(position), to - qsizetype(position));
}

std::vector<std::pair<qint64, qint64>> chunkRanges(const QString& text)
{
    std::vector<std::pair<qint64, qint64>> out;
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype hardEnd = graphemesAfter(text, start, coreLength);
        const qsizetype cut = hardEnd == text.size() ? hardEnd : cutPosition(text, start, hardEnd);
        out.emplace_back(start, cut);
        start = cut;
    }
    return out;
}

std::vector<ResearchChunk> chunks(const ResearchSource& source)
{
    std::vector<ResearchChunk> out;
    for (const auto& [start, end] : chunkRanges(source.text))
        out.push_back(chunkOver(source, qint64(out.size()), qsizetype(start), qsizetype(end)));
    return out;
}

QString chunkID(const ResearchSource& source, qint64 start, qint64 end)
{
    return sha256Hex(rangeText("research-chunk-v1|", source, start, end));
}

QUuid evidenceID(const ResearchSource& source, qint64 start, qint64 length)
{
    QByteArray bytes = SHA256Digest::of(rangeText("research-evidence-v1|", source, start, start + length).toUtf8());
    bytes.truncate(16);
    bytes[6] = char((uchar(bytes[6]) & 0x0F) | 0x80);
    bytes[8] = char((uchar(bytes[8]) & 0x3F) | 0x80);
    return QUuid::fromRfc4122(bytes);
}

void validateChunk(const ResearchChunk& chunk, const ResearchSource& source)
{
    const QString& text = source.text;
    const qint64 length = text.size();
    const qint64 s = chunk.startUTF16Offset;
    const qint64 e = chunk.endUTF16Offset;
    const qint64 b = chunk.contextBefore.size();
    const qint64 a = chunk.contextAfter.size();
    const bool valid = chunk.sourceID == source.id && chunk.id == chunkID(source, s, e) && 0 <= s && s < e
                       && e <= length && s >= b && length - e >= a
                       && QStringView(text).sliced(s, e - s) == QStringView(chunk.text)
                       && QStringView(text).sliced(s - b, b) == QStringView(chunk.contextBefore)
                       && QStringView(text).sliced(e, a) == QStringView(chunk.contextAfter);
    if (!valid)
        throw Failure(Failure::Case::invalidChunk);
}

std::vector<ResearchChunk> splitChunk(const ResearchChunk& chunk, const ResearchSource& source)
{
    validateChunk(chunk, source);
    const qsizetype characters = graphemeCount(chunk.text);
    if (characters <= 1)
        return {chunk};
    const qint64 middle = chunk.startUTF16Offset + graphemesAfter(chunk.text, 0, characters / 2);
    std::vector<ResearchChunk> halves;
    for (const auto& [start, end] : {std::pair{chunk.startUTF16Offset, middle}, std::pair{middle, chunk.endUTF16Offset}}) {
        if (!mapsOntoCharacters(source.text, start, end))
            throw Failure(Failure::Case::invalidChunk);
        halves.push_back(chunkOver(source, chunk.index, qsizetype(start), qsizetype(end)));
    }
    return halves;
}

} // namespace qm::ResearchEngine
