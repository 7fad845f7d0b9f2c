// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/detail/SegmentRowText.h"

#include <QList>

#include <cmath>

namespace qm {

QString clockText(double seconds)
{
    // Any whole number of minutes a transcript can reach fits easily; the cap
    // only keeps the conversion defined.
    constexpr double largest = 1e15;
    const qint64 whole = std::isfinite(seconds) && seconds > 0 && seconds < largest ? static_cast<qint64>(seconds) : 0;
    return QStringLiteral("%1:%2")
        .arg(whole / 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

int speakerColorIndex(QStringView speakerId)
{
    constexpr quint32 lowThirtyBits = (1u << 30) - 1;
    quint32 sum = 0;
    for (const uint scalar : speakerId.toUcs4())
        sum = (sum + scalar) & lowThirtyBits;
    return static_cast<int>(sum % 5);
}

} // namespace qm
