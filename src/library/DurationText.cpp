// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/DurationText.h"

#include <cmath>

namespace qm {

namespace {

// Formats seconds as clock text; the chapter and item functions both go through durationText, so
// its range check covers them too.
const QString unknownTime = QStringLiteral("??:??");

// 2^63 as a double: the first value a 64-bit count can no longer hold.
constexpr double firstUnrepresentable = 9223372036854775808.0;

} // namespace

QString durationText(double seconds)
{
    // Checked before the cast, because converting an out-of-range double to an integer is
    // undefined. -0.5 passes and gives "0:00".
    if (!std::isfinite(seconds) || seconds <= -1 || seconds >= firstUnrepresentable)
        return unknownTime;
    const auto s = static_cast<long long>(seconds);
    if (s < 3600)
        return QString::asprintf("%lld:%02lld", (s % 3600) / 60, s % 60);
    // 3725.9 becomes 3725 and gives "1:02:05".
    return QString::asprintf("%lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60);
}

QString chapterTimeText(std::optional<double> seconds)
{
    return seconds ? durationText(*seconds) : unknownTime;
}

std::optional<QString> itemDurationText(const HistoryItem& item)
{
    if (item.segmentCount() == 0)
        return std::nullopt;
    return durationText(item.lastSegmentEnd());
}

} // namespace qm
