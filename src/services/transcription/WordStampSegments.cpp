// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/WordStampSegments.h"

#include "base/text/Graphemes.h"
#include "services/transcription/BuiltSegment.h"

namespace qm {

namespace {

constexpr qsizetype maximumLineLength = 42;
constexpr qsizetype maximumLines = 2;
constexpr double maximumPause = 1.2;
constexpr double maximumSpan = 7.0;
constexpr double sentenceGroupLength = 2.5;

bool endsSentence(const QString& word)
{
    return word.endsWith(u'.') || word.endsWith(u'!') || word.endsWith(u'?') || word.endsWith(u'…');
}

bool closesBefore(const std::vector<WordStamp>& group, const WordStamp& next)
{
    const WordStamp& first = group.front();
    const WordStamp& last = group.back();
    if (next.start - last.end > maximumPause || next.end - first.start > maximumSpan)
        return true;
    std::vector<WordStamp> widened = group;
    widened.push_back(next);
    if (wrapWordLines(widened).size() > maximumLines)
        return true;
    return endsSentence(last.word) && last.end - first.start > sentenceGroupLength;
}

} // namespace

QStringList wrapWordLines(const std::vector<WordStamp>& group)
{
    QStringList lines;
    qsizetype lastLength = 0;
    for (const WordStamp& stamp : group) {
        const qsizetype wordLength = graphemeCount(stamp.word);
        if (!lines.isEmpty() && lastLength + 1 + wordLength <= maximumLineLength) {
            lines.last() += u' ' + stamp.word;
            lastLength += 1 + wordLength;
        } else {
            lines.append(stamp.word);
            lastLength = wordLength;
        }
    }
    return lines;
}

void appendWordGroupSegment(std::vector<WordStamp>& group, std::vector<TranscriptionSegment>& segments)
{
    if (group.empty())
        return;
    segments.push_back(builtSegment(static_cast<int>(segments.size()), static_cast<float>(group.front().start),
                                    static_cast<float>(group.back().end), wrapWordLines(group).join(u'\n')));
    group.clear();
}

std::vector<TranscriptionSegment> segmentsFromWordStamps(const std::vector<WordStamp>& stamps)
{
    std::vector<TranscriptionSegment> segments;
    std::vector<WordStamp> group;
    for (const WordStamp& stamp : stamps) {
        if (!group.empty() && closesBefore(group, stamp))
            appendWordGroupSegment(group, segments);
        group.push_back(stamp);
    }
    appendWordGroupSegment(group, segments);
    return segments;
}

} // namespace qm
