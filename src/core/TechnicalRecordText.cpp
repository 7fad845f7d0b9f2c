// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TechnicalRecordText.h"

#include "base/IsoDate.h"
#include "core/Localization.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace qm::TechnicalRecordText {

namespace {

qint64 wholePart(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double truncated = std::trunc(value);
    if (truncated >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (truncated <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(truncated);
}

template <typename Map, typename Write>
QString sortedEntries(const Map& map, Write write)
{
    if (map.isEmpty())
        return {};
    QStringList items;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        items.append(it.key() + QLatin1Char('=') + write(it.value()));
    items.sort();
    return QLatin1Char(' ') + items.join(QLatin1Char(' '));
}

} // namespace

QString entries(const TechnicalRecordControl::Event& event)
{
    return sortedEntries(event.numbers, [](double value) { return QString::number(wholePart(value)); })
           + sortedEntries(event.tags, [](const QString& value) { return value; });
}

QString line(const TechnicalRecordControl::Event& event)
{
    return isodate::write(event.at) + QStringLiteral("  ") + event.name + entries(event);
}

QString text(const QList<TechnicalRecordControl::Event>& events)
{
    if (events.isEmpty())
        return localizedFromDefaults(QStringLiteral("Nothing recorded yet."));
    QStringList lines;
    lines.reserve(events.size());
    for (const TechnicalRecordControl::Event& event : events)
        lines.append(line(event));
    return lines.join(QLatin1Char('\n'));
}

} // namespace qm::TechnicalRecordText
