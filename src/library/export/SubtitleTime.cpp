// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/export/SubtitleTime.h"

#include <cmath>
#include <limits>

namespace qm {

namespace {

// The nearest whole millisecond, halves away from zero: a cue at 11.61 s
// (a float a hair below it) is written 11,610, not 11,609.
long long nearestMilliseconds(float seconds)
{
    const double milliseconds = static_cast<double>(seconds) * 1000.0;
    if (std::isnan(milliseconds) || milliseconds <= 0)
        return 0;
    // 2^63 as a double: the first value a 64-bit count can no longer hold.
    if (milliseconds >= 9223372036854775808.0)
        return std::numeric_limits<long long>::max();
    return std::llround(milliseconds);
}

QString timestamp(float seconds, char separator)
{
    const long long ms = nearestMilliseconds(seconds);
    return QString::asprintf("%02lld:%02lld:%02lld%c%03lld", ms / 3'600'000, (ms / 60'000) % 60,
                             (ms / 1'000) % 60, separator, ms % 1'000);
}

} // namespace

QString srtTime(float seconds)
{
    return timestamp(seconds, ',');
}

QString vttTime(float seconds)
{
    return timestamp(seconds, '.');
}

} // namespace qm
