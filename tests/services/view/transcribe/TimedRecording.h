// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

#include <QStringList>
#include <QTimeZone>

namespace qm::test {

// A Library item made on 14 March 2026 with `segments` one-second segments
// whose texts make up its text; with none it is a note without timecodes.
inline HistoryItem timedRecording(const QString& name, int segments,
                                  std::optional<QString> language = QStringLiteral("en"),
                                  std::optional<QString> audioPath = std::nullopt)
{
    HistoryItem item;
    item.sourceName = name;
    item.createdAt = QDateTime(QDate(2026, 3, 14), QTime(9, 30), QTimeZone::utc());
    item.language = std::move(language);
    item.audioPath = std::move(audioPath);
    QStringList lines;
    for (int i = 0; i < segments; ++i) {
        lines << QStringLiteral("line %1").arg(i);
        item.segments.push_back({float(i), float(i + 1), lines.last(), std::nullopt, {}});
    }
    item.text = lines.isEmpty() ? QStringLiteral("A note without timecodes") : lines.join(QLatin1Char(' '));
    return item;
}

} // namespace qm::test
