// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchElapsedText.h"

#include <algorithm>

namespace qm {

// Formats the time between two moments as a clock text, clamping negative spans to zero.
QString researchElapsedText(const QDateTime& start, const QDateTime& now)
{
    // Milliseconds divided toward zero: 59.9 s is 59 s.
    const qint64 seconds = std::max<qint64>(0, start.msecsTo(now) / 1000);
    const auto twoDigits = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    // 3725 s gives 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so "1:02:05".
    if (seconds >= 3600)
        return QString::number(seconds / 3600) + u':' + twoDigits(seconds / 60 % 60) + u':' + twoDigits(seconds % 60);
    return QString::number(seconds / 60) + u':' + twoDigits(seconds % 60);
}

} // namespace qm
