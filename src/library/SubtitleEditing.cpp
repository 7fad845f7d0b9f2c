// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/SubtitleEditing.h"

#include "base/text/PlainDecimal.h"

#include <algorithm>
#include <cmath>

namespace qm::SubtitleEditing {

namespace {

// 2^63: the first millisecond count a 64-bit integer cannot hold.
constexpr double millisecondLimit = 9223372036854775808.0;

// Milliseconds of a segment time, computed in single precision as the
// editor always has, rounded half away from zero; 0 for a time that is not
// finite or too large.
long long milliseconds(float seconds)
{
    const float product = seconds * 1000.0f;
    if (!std::isfinite(product) || std::abs(double(product)) >= millisecondLimit)
        return 0;
    return std::llround(double(product));
}

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString trimSpacesAndTabs(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// The text cut at spaces and line feeds, empty pieces dropped. A carriage
// return with its line feed is one line end that the editor never splits at.
QStringList tokens(const QString& text)
{
    QStringList pieces;
    QString piece;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool cut = c == u' ' || (c == u'\n' && (i == 0 || text[i - 1] != u'\r'));
        if (!cut) {
            piece += c;
            continue;
        }
        if (!piece.isEmpty())
            pieces << std::exchange(piece, {});
    }
    if (!piece.isEmpty())
        pieces << piece;
    return pieces;
}

bool validIndex(const Segments& segments, int index)
{
    return index >= 0 && std::size_t(index) < segments.size();
}

// A cue's text as the subtitle writers put it: the speaker prefix and the
// text, without blank lines, since a blank line ends a cue in both formats.
QString cueText(const HistorySegment& segment)
{
    QStringList lines = (speakerPrefix(segment) + segment.text).split(u'\n');
    lines.removeIf([](const QString& line) { return trimSpacesAndTabs(line).isEmpty(); });
    return lines.join(u'\n');
}

QString escapedForVtt(QString text)
{
    text.replace(u'&', QStringLiteral("&amp;"));
    text.replace(u'<', QStringLiteral("&lt;"));
    text.replace(u'>', QStringLiteral("&gt;"));
    return text;
}

} // namespace

// ---- time fields

QString fieldTimecode(float seconds)
{
    const long long ms = milliseconds(seconds);
    const long long minutes = ms / 60'000;
    return QString::asprintf("%lld:%02lld.%03lld", minutes, ms / 1'000 - minutes * 60, ms % 1'000);
}

QString subtitleTimecode(float seconds)
{
    const long long ms = milliseconds(seconds);
    const long long hours = ms / 3'600'000;
    return QString::asprintf("%02lld:%02lld:%02lld,%03lld", hours, ms / 60'000 - hours * 60,
                             ms / 1'000 - (ms / 60'000) * 60, ms % 1'000);
}

std::optional<float> parseFieldTime(const QString& text)
{
    const QStringList pieces = text.split(u':', Qt::SkipEmptyParts);
    if (pieces.isEmpty() || pieces.size() > 3)
        return std::nullopt;
    // The arithmetic is single precision, as the segments' times are.
    float seconds = 0;
    for (const QString& piece : pieces) {
        const auto value = plainDecimal(trimSpacesAndTabs(piece));
        if (!value)
            return std::nullopt;
        seconds = seconds * 60.0f + float(*value);
    }
    const float product = seconds * 1000.0f;
    if (!std::isfinite(product) || std::abs(double(product)) >= millisecondLimit)
        return std::nullopt;
    return std::max(seconds, 0.0f);
}

std::optional<float> fieldTimeChange(const HistorySegment& segment, bool isStart, const QString& text)
{
    const auto parsed = parseFieldTime(text);
    if (!parsed)
        return std::nullopt;
    const float candidate = isStart ? std::min(*parsed, segment.end) : (*parsed <= segment.start ? segment.start : *parsed);
    if (candidate == (isStart ? segment.start : segment.end))
        return std::nullopt;
    return candidate;
}

// ---- speakers and words

QStringList speakerChoices(const Segments& segments)
{
    QStringList choices;
    const auto add = [&](const QString& name) {
        if (!choices.contains(name))
            choices << name;
    };
    for (const HistorySegment& segment : segments)
        if (segment.speakerId)
            add(*segment.speakerId);
    for (const char* name : {"Speaker A", "Speaker B", "Speaker C", "Speaker D", "Speaker E", "Speaker F"})
        add(QString::fromLatin1(name));
    return choices;
}

QString speakerPrefix(const HistorySegment& segment)
{
    return segment.speakerId ? QStringLiteral("[") + *segment.speakerId + QStringLiteral("] ") : QString();
}

QString joinedText(const std::vector<HistoryWord>& words)
{
    QString text;
    for (const HistoryWord& word : words)
        text += word.word;
    return trimSpacesAndTabs(text);
}

std::vector<HistoryWord> wordsForDisplay(const HistorySegment& segment)
{
    if (segment.words && !segment.words->empty()) {
        QString stored;
        for (const HistoryWord& word : *segment.words)
            stored += word.word;
        if (tokens(stored).join(u' ') == tokens(segment.text).join(u' '))
            return *segment.words;
    }
    const QStringList pieces = tokens(segment.text);
    std::vector<HistoryWord> words;
    if (pieces.isEmpty())
        return words;
    const float step = std::max((segment.end - segment.start) / float(pieces.size()), 0.01f);
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        words.push_back({k == 0 ? pieces[k] : QStringLiteral(" ") + pieces[k], segment.start + float(k) * step,
                         segment.start + float(k + 1) * step});
    }
    return words;
}

// ---- structural edits

std::optional<Segments> splitSegment(const Segments& segments, int index, int word)
{
    if (!validIndex(segments, index))
        return std::nullopt;
    const std::vector<HistoryWord> words = wordsForDisplay(segments[std::size_t(index)]);
    if (word < 1 || std::size_t(word) >= words.size())
        return std::nullopt;
    Segments result = segments;
    HistorySegment& first = result[std::size_t(index)];
    std::vector<HistoryWord> firstWords(words.begin(), words.begin() + word);
    std::vector<HistoryWord> secondWords(words.begin() + word, words.end());
    HistorySegment second;
    second.start = secondWords.front().start;
    second.end = first.end;
    second.text = joinedText(secondWords);
    second.speakerId = first.speakerId;
    second.words = std::move(secondWords);
    first.end = firstWords.back().end;
    first.text = joinedText(firstWords);
    first.words = std::move(firstWords);
    result.insert(result.begin() + index + 1, std::move(second));
    return result;
}

std::optional<Segments> insertPhraseAfter(const Segments& segments, int index)
{
    if (!validIndex(segments, index))
        return std::nullopt;
    const HistorySegment& segment = segments[std::size_t(index)];
    const float end = segment.end;
    const bool last = std::size_t(index) + 1 == segments.size();
    const float next = last ? end + 2.0f : segments[std::size_t(index) + 1].start;
    HistorySegment phrase;
    phrase.start = end;
    phrase.end = std::max(end + 0.5f, std::min(end + 3.0f, next));
    phrase.speakerId = segment.speakerId;
    Segments result = segments;
    result.insert(result.begin() + index + 1, std::move(phrase));
    return result;
}

std::optional<Segments> mergeWithNext(const Segments& segments, int index)
{
    if (index < 0 || std::size_t(index) + 1 >= segments.size())
        return std::nullopt;
    Segments result = segments;
    HistorySegment& segment = result[std::size_t(index)];
    const HistorySegment& next = result[std::size_t(index) + 1];
    segment.end = next.end;
    segment.text = trimSpacesAndTabs(segment.text + QStringLiteral(" ") + next.text);
    std::vector<HistoryWord> words = segment.words.value_or(std::vector<HistoryWord>{});
    if (next.words)
        words.insert(words.end(), next.words->begin(), next.words->end());
    segment.words = std::move(words);
    result.erase(result.begin() + index + 1);
    return result;
}

std::optional<Segments> deleteSegment(const Segments& segments, int index)
{
    if (!validIndex(segments, index))
        return std::nullopt;
    Segments result = segments;
    result.erase(result.begin() + index);
    return result;
}

QString joinedSegmentText(const Segments& segments)
{
    QStringList texts;
    for (const HistorySegment& segment : segments)
        texts << segment.text;
    return texts.join(u' ');
}

// ---- playback

bool isSegmentActive(const HistorySegment& segment, double currentTime)
{
    const float time = float(currentTime);
    return segment.start <= time && time < segment.end;
}

bool isWordCurrent(const HistoryWord& word, float currentTime)
{
    return word.start <= currentTime && currentTime < word.end;
}

double playbackStep(double duration)
{
    return std::clamp(0.05 * duration, 1.0, 10.0);
}

QString playbackClock(double seconds)
{
    const long long whole = std::isfinite(seconds) && std::abs(seconds) < 9.0e18 ? static_cast<long long>(seconds) : 0;
    return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
}

// ---- export writers

QString srtDocument(const Segments& segments)
{
    QStringList blocks;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const HistorySegment& segment = segments[i];
        blocks << QString::number(i + 1) + u'\n' + subtitleTimecode(segment.start) + QStringLiteral(" --> ")
                      + subtitleTimecode(segment.end) + u'\n' + cueText(segment) + u'\n';
    }
    return blocks.join(u'\n');
}

QString vttDocument(const Segments& segments)
{
    QStringList blocks;
    for (const HistorySegment& segment : segments) {
        blocks << subtitleTimecode(segment.start).replace(u',', u'.') + QStringLiteral(" --> ")
                      + subtitleTimecode(segment.end).replace(u',', u'.') + u'\n' + escapedForVtt(cueText(segment))
                      + u'\n';
    }
    return QStringLiteral("WEBVTT\n\n") + blocks.join(u'\n');
}

QString plainTextDocument(const Segments& segments)
{
    QStringList lines;
    for (const HistorySegment& segment : segments)
        lines << speakerPrefix(segment) + segment.text;
    return lines.join(u'\n');
}

} // namespace qm::SubtitleEditing
