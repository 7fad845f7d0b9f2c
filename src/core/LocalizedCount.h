// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The plural-aware form of the interface-string lookup. `key` is a counted
// text's English plural form ("%d matches"); the answer is the form `count`
// takes in the interface language: "1 match", "2 matches"; Russian
// "1 совпадение", "3 совпадения", "5 совпадений"; Spanish "1 coincidencia".
// The caller fills the count's placeholder afterwards, as with any looked-up
// text. A key without count forms reads as the plain lookup gives it. Any thread.
QString localizedCount(const QString& key, qint64 count);
// The same in an explicitly given language code ("en", "ru" or "es").
QString localizedCountForLanguage(const QString& key, qint64 count, const QString& languageCode);

} // namespace qm
