// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantCitationDisplay.h"

#include "core/Localization.h"
#include "library/DurationText.h"
#include "core/PlaceholderFormat.h"

#include <cmath>
#include <limits>

namespace qm {

QString citationTimecode(double seconds)
{
    // The library's clock face, except that a time the source cannot have
    // (none, negative, beyond a 64-bit count of seconds) reads as its nearest
    // edge rather than as unknown.
    if (!std::isfinite(seconds) || seconds <= 0)
        return u"0:00"_qs;
    constexpr double largest = 9.0e18;
    return durationText(std::min(seconds, largest));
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
