// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/DocumentChunker.h"

#include "base/text/Graphemes.h"
#include "library/internal/AsciiTokens.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <optional>

namespace qm::chunking {
namespace {

const QString pagePattern = QStringLiteral(R"(\[Page\s+(\d+)\])");
const QString cuePattern = QStringLiteral(
    R"((?m)^\s*((?:\d{1,2}:)?\d{2}:\d{2}[,.]\d{1,3})\s*-->\s*((?:\d{1,2}:)?\d{2}:\d{2}[,.]\d{1,3}))");
const QString stampPattern = QStringLiteral(R"(\[((?:\d{1,2}:)?\d{2}:\d{2}(?:[.,]\d{1,3})?)\])");

constexpr QRegularExpression::PatternOptions patternOptions =
    QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption;

struct PageMarker {
    qsizetype offset;
    std::int64_t page;
};

// The UTF-16 offset where each character begins, plus the text's length, so
// character positions and UTF-16 offsets convert both ways. A text whose
// every unit is a character, as most transcripts are, needs no table: a
// position is its offset.
class CharacterBounds {
public:
    explicit CharacterBounds(const QString& text)
        : m_units(eachUnitIsAGrapheme(text))
        , m_count(text.size())
    {
        if (!m_units) {
            m_bounds = graphemeBoundaries(text);
            m_count = static_cast<qsizetype>(m_bounds.size()) - 1;
        }
    }
    qsizetype count() const { return m_count; }
    qsizetype offset(qsizetype character) const
    {
        return m_units ? character : m_bounds[static_cast<std::size_t>(character)];
    }
    // The first character that begins at or after `utf16Offset`.
    qsizetype character(qsizetype utf16Offset) const
    {
        if (m_units)
            return std::clamp<qsizetype>(utf16Offset, 0, m_count + 1);
        return std::lower_bound(m_bounds.begin(), m_bounds.end(), utf16Offset) - m_bounds.begin();
    }

private:
    bool m_units;
    qsizetype m_count;
    std::vector<qsizetype> m_bounds;
};

bool isWhitespaceCharacter(const QString& text, const CharacterBounds& bounds, qsizetype character)
{
    return text.at(bounds.offset(character)).isSpace();
}

std::vector<PageMarker> pageMarkers(const QString& text)
{
    std::vector<PageMarker> markers;
    // A marker holds a bracket: most texts have none, and skip the search.
    if (!text.contains(QLatin1Char('[')))
        return {};
    static const QRegularExpression expression(pagePattern, patternOptions);
    for (const RegexMetadataMatch& match : regexMatches(expression, text)) {
        if (match.groups.isEmpty() || match.groups.first().isEmpty())
            continue;
        bool ok = false;
        const std::int64_t page = match.groups.first().toLongLong(&ok, 10);
        if (ok)
            markers.push_back({match.offset, page});
    }
    return markers;
}

// The markers and time stamps are in text order, so each chunk finds its own
// with a binary search: a scan per chunk made a text of many short pages take
// time quadratic in its length.
std::vector<PageMarker>::const_iterator firstPageAfter(const std::vector<PageMarker>& markers, qsizetype offset)
{
    return std::upper_bound(markers.begin(), markers.end(), offset,
                            [](qsizetype value, const PageMarker& marker) { return value < marker.offset; });
}

std::optional<std::int64_t> pageOf(const std::vector<PageMarker>& markers, qsizetype start, qsizetype end)
{
    const auto after = firstPageAfter(markers, start);
    if (after != markers.begin())
        return std::prev(after)->page;
    if (after != markers.end() && after->offset < end)
        return after->page;
    return std::nullopt;
}

void setTimeSpan(LocatedChunk& chunk, const std::vector<TimeMetadata>& times)
{
    const auto byOffset = [](const TimeMetadata& time, qsizetype offset) { return time.offset < offset; };
    const auto first = std::lower_bound(times.begin(), times.end(), chunk.startUTF16Offset, byOffset);
    const auto pastLast = std::lower_bound(first, times.end(), chunk.endUTF16Offset, byOffset);
    if (first == pastLast)
        return;
    chunk.startTimeSeconds = first->start;
    chunk.endTimeSeconds = std::prev(pastLast)->end.value_or(std::prev(pastLast)->start);
}

// Whitespace as \s takes it among the ASCII units: space, tab, line feed,
// vertical tab, form feed and carriage return.
bool isAsciiSpace(char16_t unit)
{
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
}

// The ends naturalBreak takes from its patterns, found by walking an ASCII
// range back from its end, where the patterns' searches through the whole
// range (the last of their matches) were a tenth of cutting a transcript:
// where the last sentence end's whitespace ends, or else where the last
// whitespace run starts; none when there is neither.
std::optional<qsizetype> lastSentenceEnd(QStringView range)
{
    for (qsizetype at = range.size() - 2; at >= 0; --at) {
        const char16_t unit = range[at].unicode();
        if ((unit == u'.' || unit == u'!' || unit == u'?') && isAsciiSpace(range[at + 1].unicode())) {
            qsizetype end = at + 1;
            while (end < range.size() && isAsciiSpace(range[end].unicode()))
                ++end;
            return end;
        }
    }
    return std::nullopt;
}

std::optional<qsizetype> lastWhitespaceStart(QStringView range)
{
    qsizetype at = range.size() - 1;
    while (at >= 0 && !isAsciiSpace(range[at].unicode()))
        --at;
    if (at < 0)
        return std::nullopt;
    while (at > 0 && isAsciiSpace(range[at - 1].unicode()))
        --at;
    return at;
}

// The same for any range, through the patterns.
std::optional<qsizetype> patternBreak(const QString& range)
{
    static const QRegularExpression sentenceEnd(QStringLiteral(u"[.!?\u2026]\\s+"), patternOptions);
    static const QRegularExpression whitespace(QStringLiteral("\\s+"), patternOptions);
    auto lastMatch = [&range](const QRegularExpression& pattern) {
        QRegularExpressionMatch last;
        for (auto it = pattern.globalMatch(range); it.hasNext();)
            last = it.next();
        return last;
    };
    if (const QRegularExpressionMatch match = lastMatch(sentenceEnd); match.hasMatch())
        return match.capturedEnd();
    if (const QRegularExpressionMatch match = lastMatch(whitespace); match.hasMatch())
        return match.capturedStart();
    return std::nullopt;
}

// Where the window [start, end) should end instead: after the last blank line,
// else after the last sentence end and its whitespace, else before the last
// whitespace run, all within its last 40 %; unchanged when none is there.
qsizetype naturalBreak(const QString& text, const CharacterBounds& bounds, qsizetype start, qsizetype end,
                       qsizetype windowSize)
{
    const qsizetype searchStart = start + windowSize * 3 / 5;
    if (searchStart >= end)
        return end;
    const qsizetype rangeStart = bounds.offset(searchStart);
    const QStringView range = QStringView(text).sliced(rangeStart, bounds.offset(end) - rangeStart);
    if (const qsizetype blankLine = range.lastIndexOf(QStringLiteral("\n\n")); blankLine >= 0)
        return bounds.character(rangeStart + blankLine + 2);
    std::optional<qsizetype> found;
    if (library::isAsciiText(range)) {
        found = lastSentenceEnd(range);
        if (!found)
            found = lastWhitespaceStart(range);
    } else {
        found = patternBreak(range.toString());
    }
    return found ? bounds.character(rangeStart + *found) : end;
}

std::optional<LocatedChunk> passage(const QString& text, qsizetype from, qsizetype to)
{
    while (from < to && text.at(from).isSpace())
        ++from;
    while (to > from && text.at(to - 1).isSpace())
        --to;
    if (from == to)
        return std::nullopt;
    LocatedChunk chunk;
    chunk.text = text.mid(from, to - from);
    chunk.startUTF16Offset = from;
    chunk.endUTF16Offset = to;
    return chunk;
}

} // namespace

std::vector<LocatedChunk> locatedChunks(const QString& text, qsizetype maximumCharacters, qsizetype overlap)
{
    if (text.isEmpty())
        return {};
    const CharacterBounds bounds(text);
    qsizetype contentStart = 0;
    while (contentStart < bounds.count() && isWhitespaceCharacter(text, bounds, contentStart))
        ++contentStart;
    qsizetype contentEnd = bounds.count();
    while (contentEnd > contentStart && isWhitespaceCharacter(text, bounds, contentEnd - 1))
        --contentEnd;
    if (contentStart >= contentEnd)
        return {};

    const qsizetype windowSize = maximumCharacters >= 241 ? maximumCharacters : 240;
    const qsizetype stepOverlap = overlap < 0 ? 0 : std::min(overlap, windowSize / 3);
    const std::vector<PageMarker> pages = pageMarkers(text);
    const std::vector<TimeMetadata> times = timeMetadata(text);

    std::vector<LocatedChunk> chunks;
    qsizetype start = contentStart;
    while (start < contentEnd) {
        qsizetype end = std::min(start + windowSize, contentEnd);
        bool pageCut = false;
        if (const auto marker = firstPageAfter(pages, bounds.offset(start));
            marker != pages.end() && marker->offset < bounds.offset(end)) {
            end = bounds.character(marker->offset);
            pageCut = true;
        }
        if (!pageCut && end < contentEnd)
            end = naturalBreak(text, bounds, start, end, windowSize);

        if (auto chunk = passage(text, bounds.offset(start), bounds.offset(end))) {
            chunk->index = static_cast<std::int64_t>(chunks.size());
            chunk->page = pageOf(pages, chunk->startUTF16Offset, chunk->endUTF16Offset);
            setTimeSpan(*chunk, times);
            chunks.push_back(std::move(*chunk));
        }
        if (end >= contentEnd)
            break;
        const qsizetype stepBack = pageCut ? 0 : std::min(end - start - 1, stepOverlap);
        const qsizetype next = end - stepBack;
        start = next <= start ? end : next;
    }
    return chunks;
}

std::vector<RegexMetadataMatch> regexMatches(const QString& pattern, const QString& text)
{
    return regexMatches(QRegularExpression(pattern, patternOptions), text);
}

// The patterns of the chunker are compiled once: compiling one for every
// text took more time than cutting a short transcript.
std::vector<RegexMetadataMatch> regexMatches(const QRegularExpression& expression, const QString& text)
{
    if (!expression.isValid())
        return {};
    std::vector<RegexMetadataMatch> matches;
    for (auto it = expression.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        RegexMetadataMatch found{match.capturedStart(), {}};
        for (int group = 1; group <= expression.captureCount(); ++group) {
            if (match.capturedStart(group) >= 0)
                found.groups.append(match.captured(group));
        }
        matches.push_back(std::move(found));
    }
    return matches;
}

std::vector<TimeMetadata> timeMetadata(const QString& text)
{
    std::vector<TimeMetadata> markers;
    // A cue holds an arrow and a stamp a bracket: most texts have neither,
    // and skip the searches.
    static const QRegularExpression cueExpression(cuePattern, patternOptions);
    static const QRegularExpression stampExpression(stampPattern, patternOptions);
    const std::vector<RegexMetadataMatch> cues = text.contains(QStringLiteral("-->"))
        ? regexMatches(cueExpression, text)
        : std::vector<RegexMetadataMatch>{};
    if (!cues.empty()) {
        for (const RegexMetadataMatch& cue : cues) {
            if (cue.groups.size() != 2)
                continue;
            const auto start = parseTimestamp(cue.groups[0]);
            const auto end = parseTimestamp(cue.groups[1]);
            if (start && end)
                markers.push_back({cue.offset, *start, *end});
        }
        return markers;
    }
    if (!text.contains(QLatin1Char('[')))
        return markers;
    for (const RegexMetadataMatch& stamp : regexMatches(stampExpression, text)) {
        if (stamp.groups.isEmpty())
            continue;
        if (const auto time = parseTimestamp(stamp.groups.first()))
            markers.push_back({stamp.offset, *time, std::nullopt});
    }
    return markers;
}

std::optional<double> parseTimestamp(const QString& text)
{
    QString normalized = text;
    normalized.replace(QLatin1Char(','), QLatin1Char('.'));
    const QStringList pieces = normalized.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    std::vector<double> values;
    for (const QString& piece : pieces) {
        bool ok = false;
        const double value = piece.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        values.push_back(value);
    }
    if (values.size() == 2)
        return values[0] * 60 + values[1];
    if (values.size() == 3)
        return values[0] * 3600 + values[1] * 60 + values[2];
    return std::nullopt;
}

} // namespace qm::chunking
