// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/LocalizedCount.h"

#include "core/Localization.h"
#include "core/localization/LocalizationTable.h"

namespace qm {

QString localizedCount(const QString& key, qint64 count)
{
    return localizedCountForLanguage(key, count, interfaceLanguageCode());
}

QString localizedCountForLanguage(const QString& key, qint64 count, const QString& languageCode)
{
    // English reads the table too: a counted text's singular lives in its row.
    return LocalizationTable::shared().countRendering(languageCode, key, count);
}

} // namespace qm
