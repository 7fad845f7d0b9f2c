// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/SrtText.h"

#include <cmath>
#include <limits>

namespace qm {

namespace {

// Turns segment times and texts into numbered SRT cues. Each time is rounded once to whole
// milliseconds and only then split by integer division, so a carry reaches the larger units:
// 59.9996 becomes 60000 ms and reads 00:01:00,000.
qint64 roundedMilliseconds(double seconds)
{
    const double milliseconds = seconds * 1000.0;
    // Tested after the multiplication, so a finite time whose product overflows to infinity also
    // gives 0.
    if (!std::isfinite(milliseconds) || milliseconds <= 0)
        return 0;
    // Beyond this a double no longer converts to a 64-bit count.
    constexpr double largest = 9.2e18;
    return milliseconds >= largest ? static_cast<qint64>(largest) : std::llround(milliseconds);
}

} // namespace

QString srtTimestamp(double seconds)
{
    const qint64 ms = roundedMilliseconds(seconds);
    const qint64 hours = ms / 3'600'000;
    // For 3725500 ms, hours is 1, minutes is 62 - 60 = 2, seconds is 3725 - 3720 = 5 and the
    // remainder is 500: 01:02:05,500.
    const qint64 minutes = ms / 60'000 - hours * 60;
    const qint64 wholeSeconds = ms / 1'000 - (ms / 60'000) * 60;
    return QString::asprintf("%02lld:%02lld:%02lld,%03lld", static_cast<long long>(hours),
                             static_cast<long long>(minutes), static_cast<long long>(wholeSeconds),
                             static_cast<long long>(ms % 1'000));
}

QString srtText(const std::vector<TranscriptionSegment>& segments)
{
    QString text;
    int number = 0;
    for (const TranscriptionSegment& segment : segments) {
        text += QString::number(++number) + u'\n';
        text += srtTimestamp(segment.start) + u" --> "_qs + srtTimestamp(segment.end) + u'\n';
        text += segment.text.trimmed() + u"\n\n"_qs;
    }
    return text;
}

} // namespace qm
