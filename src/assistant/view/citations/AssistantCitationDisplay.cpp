// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantCitationDisplay.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"

#include <cmath>
#include <limits>

namespace qm {

QString citationTimecode(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return u"0:00"_qs;
    // A time beyond what a 64-bit count of seconds holds shows as that limit.
    constexpr double largest = 9.0e18;
    const auto whole = static_cast<qint64>(std::floor(std::min(seconds, largest)));
    const qint64 secondsPart = whole % 60;
    const qint64 minutes = whole / 60 % 60;
    const qint64 hours = whole / 3600;
    if (hours == 0)
        return u"%1:%2"_qs.arg(whole / 60).arg(secondsPart, 2, 10, QLatin1Char('0'));
    return u"%1:%2:%3"_qs.arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(secondsPart, 2, 10, QLatin1Char('0'));
}

std::optional<QString> citationTimeRange(const AssistantRAGLocation& location)
{
    if (!location.startTimeSeconds || !std::isfinite(*location.startTimeSeconds))
        return std::nullopt;
    const double start = *location.startTimeSeconds;
    QString text = citationTimecode(start);
    if (location.endTimeSeconds && std::isfinite(*location.endTimeSeconds) && *location.endTimeSeconds > start)
        text += u"–"_qs + citationTimecode(*location.endTimeSeconds);
    return text;
}

std::optional<qint64> citationPage(const AssistantRAGLocation& location)
{
    if (location.page && *location.page > 0)
        return *location.page;
    return std::nullopt;
}

QString citationChipLabel(const AssistantCitationPresentation& presentation)
{
    QStringList parts{presentation.sourceName};
    const AssistantRAGLocation& location = presentation.citation.location;
    if (const auto page = citationPage(location))
        parts << formatPlaceholders(localized(u"Page %d"_qs), {QString::number(*page)});
    else if (const auto time = citationTimeRange(location))
        parts << *time;
    return parts.join(u" · "_qs);
}

} // namespace qm
