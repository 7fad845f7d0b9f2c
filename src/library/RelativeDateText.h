// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

namespace qm {

// How long ago (or how far ahead) `date` is from `now`, in ICU's short units
// style with a number ("2 hr. ago", "in 3 days"): the largest calendar unit of
// year, month, week, day, hour, minute and second in which the two differ
// (counted in the local calendar, truncated), or "now" when they lie within
// the same second. The locale is the interface language's, resolved
// as `libraryDateText` does. Empty for an invalid time. Any thread.
QString relativeDateText(const QDateTime& date, const QDateTime& now);
// The same in the locale of an explicit language code.
QString relativeDateText(const QDateTime& date, const QDateTime& now, const QString& languageCode);

} // namespace qm
