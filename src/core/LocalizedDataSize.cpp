// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/LocalizedDataSize.h"

#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/PlaceholderFormat.h"

#include <QLocale>

#include <algorithm>

namespace qm {

namespace {

QLocale localeOf(const QString& language)
{
    QLocale locale(language == u"ru" ? QLocale::Russian : language == u"es" ? QLocale::Spanish : QLocale::English);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

struct Unit {
    const char16_t* name; // the interface-string key
    double bytes;         // bytes in one unit
    int decimals;
    // The first count written in this unit: where the unit below would round to 1000.
    double from;
};

// Largest first.
constexpr Unit units[] = {
    {u"TB", 1e12, 1, 999.95e9},
    {u"GB", 1e9, 1, 999.5e6},
    {u"MB", 1e6, 0, 999.5e3},
    {u"kB", 1e3, 0, 999.5},
};

} // namespace

QString localizedDataSize(qint64 bytes)
{
    const qint64 count = std::max<qint64>(bytes, 0);
    // The language is read once, so the number and its unit always agree.
    const QString language = interfaceLanguageCode();
    const QLocale locale = localeOf(language);
    for (const Unit& unit : units) {
        if (double(count) >= unit.from)
            return locale.toString(double(count) / unit.bytes, 'f', unit.decimals) + u' '
                   + localizedForLanguage(QString::fromUtf16(unit.name), language);
    }
    return formatPlaceholders(localizedCountForLanguage(u"%d bytes"_qs, count, language), {locale.toString(count)});
}

QString localizedMemorySize(quint64 bytes)
{
    const QString language = interfaceLanguageCode();
    return QString::number(bytes >> 30) + u' ' + localizedForLanguage(u"GB"_qs, language);
}

} // namespace qm
