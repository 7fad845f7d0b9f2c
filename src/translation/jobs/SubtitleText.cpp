// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/SubtitleText.h"

#include "library/HistoryItem.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace qm::TranslationJobSubtitles {

// Turns a history item into SRT text: srtText makes one cue per segment with srtCueBlock, which
// formats both of its times through srtTimestamp.
QString srtTimestamp(double seconds)
{
    // Rounded to whole milliseconds before it is split into fields, so the rounding carries
    // upward: 59.9996 s becomes 60000 ms and reads 00:01:00,000.
    const qint64 ms = std::max<qint64>(0, std::llround(seconds * 1000));
    return QString::asprintf("%02lld:%02lld:%02lld,%03lld", ms / 3'600'000, (ms / 60'000) % 60, (ms / 1000) % 60,
                             ms % 1000);
}

QString srtCueBlock(int index, const HistorySegment& segment)
{
    QString block = QString::number(index + 1) + u'\n' + srtTimestamp(segment.start) + u" --> "_qs
                    + srtTimestamp(segment.end) + u'\n';
    if (segment.speakerId)
        block += u'[' + *segment.speakerId + u"] "_qs;
    return block + segment.text;
}

QString srtText(const HistoryItem& item)
{
    QStringList blocks;
    for (size_t i = 0; i < item.segments.size(); ++i)
        blocks.append(srtCueBlock(static_cast<int>(i), item.segments[i]));
    return blocks.join(u"\n\n"_qs) + u'\n';
}

} // namespace qm::TranslationJobSubtitles
