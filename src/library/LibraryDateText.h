// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

namespace qm {

// The library's one format for creation times: ICU's medium date with its
// short time, in local time, in the locale of the interface language
// ("ui.language": "en", "ru" or "es"; "system" or anything else follows the
// system language when it is one of the three, else English). Empty for an
// invalid time. Any thread.
QString libraryDateText(const QDateTime& time);
// The same in the locale of an explicit language code.
QString libraryDateText(const QDateTime& time, const QString& languageCode);

} // namespace qm
