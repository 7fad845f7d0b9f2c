// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace qm::isodate {

enum class Fraction {
    Reject,  // "2024-05-01T10:00:00Z" only: records written with whole seconds
    Allow,   // also "2024-05-01T10:00:00.123Z" (1 to 9 fraction digits)
};

// Parses an ISO-8601 internet date-time strictly: "YYYY-MM-DDTHH:MM:SS", an
// optional fraction (when allowed), then "Z" or "+HH:MM"/"-HH:MM". Everything
// Qt's lenient parser would also take (spaces, a missing zone, lower-case
// letters, week dates, out-of-range fields) gives no value. The result is UTC.
std::optional<QDateTime> parse(const QString& text, Fraction fraction = Fraction::Reject);

// Writes UTC "YYYY-MM-DDTHH:MM:SSZ", or with milliseconds when asked.
QString write(const QDateTime& time, Fraction fraction = Fraction::Reject);

} // namespace qm::isodate
