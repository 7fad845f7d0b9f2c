// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChatDateText.h"

#include "core/Localization.h"

#include <QLocale>

namespace qm {

QString chatDateText(const QDateTime& time)
{
    // The date patterns exist for the three interface languages; any other
    // system language reads the English pattern.
    const QLocale::Language language = QLocale::system().language();
    const QString code = language == QLocale::Russian   ? QStringLiteral("ru")
                         : language == QLocale::Spanish ? QStringLiteral("es")
                                                        : QStringLiteral("en");
    return localizedDateString(time, DateStyle::Medium, DateStyle::None, code);
}

} // namespace qm
