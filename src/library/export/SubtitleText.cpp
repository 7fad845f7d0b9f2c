// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/export/SubtitleText.h"

#include "library/export/SubtitleTime.h"

namespace qm {

namespace {

using TimeText = QString (*)(float);

// Writes both subtitle formats with one loop; they differ only in the timestamp function passed in
// and in WebVTT's header.
QString cues(const HistoryItem& item, TimeText time)
{
    QString text;
    int number = 0;
    for (const HistorySegment& segment : item.segments) {
        // A segment with empty text still takes a number, so cue n is always the n-th segment.
        text += QString::number(++number) + u'\n';
        text += time(segment.start) + QStringLiteral(" --> ") + time(segment.end) + u'\n';
        text += segment.text + QStringLiteral("\n\n");
    }
    return text;
}

} // namespace

QString srtText(const HistoryItem& item)
{
    return cues(item, srtTime);
}

QString vttText(const HistoryItem& item)
{
    return QStringLiteral("WEBVTT\n\n") + cues(item, vttTime);
}

} // namespace qm
