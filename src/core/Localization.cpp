// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Localization.h"

#include "core/localization/LocalizationTable.h"
#include "core/settings/SettingsKeys.h"
#include "core/UILanguage.h"
#include "platform/UserDefaults.h"

#include <QLocale>

namespace qm {

namespace {

// The interface language as stored; absent or unrecognised text means system.
UILanguage storedLanguage()
{
    const QString raw = SettingsKeys::uiLanguageRaw.read(UserDefaults::standard());
    return UILanguage::fromRawValue(raw).value_or(UILanguage::system);
}

// Both interface-language lookups end here. The code must already be resolved to a concrete
// language, because the text "system" would be passed on to the table as if it were one.
QString lookup(const QString& key, const QString& languageCode)
{
    // English needs no table, so an English interface never builds it.
    if (languageCode == u"en")
        return key;
    return LocalizationTable::shared().rendering(languageCode, key);
}

// Date and time patterns per language, standing in for the platform's date
// styles (Qt knows only a short and a long form).
struct DatePatterns {
    // The patterns use Qt's date format letters. Literal words stand in single quotes where their
    // letters would otherwise be read as fields: an unquoted "de" in the Spanish patterns would
    // print the day number for its "d".
    const char* shortDate;
    const char* mediumDate;
    const char* longDate;
    const char* fullDate;
    const char* shortTime;
    const char* mediumTime;
    const char* longTime;
    const char* joinShort;  // between a short date and its time
    const char* joinMedium; // between a medium date and its time
    const char* joinLong;   // between a long or full date and its time
};

// The returned reference stays valid, since the three sets are function-local statics built once.
// A code other than "ru" and "es" gets the English set, the same fallback the locale choice in
// `localizedDateString` makes.
const DatePatterns& patternsFor(const QString& languageCode)
{
    // The values are matched to the fields by position alone. All are plain strings, so a swapped
    // pair would compile and show up only as wrong output.
    static const DatePatterns english{"M/d/yy", "MMM d, yyyy", "MMMM d, yyyy", "dddd, MMMM d, yyyy",
                                      "h:mm AP", "h:mm:ss AP", "h:mm:ss AP t", ", ", " at ", " at "};
    static const DatePatterns russian{"dd.MM.yyyy", "d MMM yyyy 'г'.", "d MMMM yyyy 'г'.", "dddd, d MMMM yyyy 'г'.",
                                      "HH:mm", "HH:mm:ss", "HH:mm:ss t", ", ", ", ", " в "};
    static const DatePatterns spanish{"d/M/yy", "d MMM yyyy", "d 'de' MMMM 'de' yyyy", "dddd, d 'de' MMMM 'de' yyyy",
                                      "H:mm", "H:mm:ss", "H:mm:ss t", ", ", ", ", ", "};
    if (languageCode == u"ru")
        return russian;
    if (languageCode == u"es")
        return spanish;
    return english;
}

// A null result means the date is left out altogether; the caller tests for it before formatting.
const char* datePattern(const DatePatterns& patterns, DateStyle style)
{
    switch (style) {
    case DateStyle::None: return nullptr;
    case DateStyle::Short: return patterns.shortDate;
    case DateStyle::Medium: return patterns.mediumDate;
    case DateStyle::Long: return patterns.longDate;
    case DateStyle::Full: return patterns.fullDate;
    }
    // Reached only by a value outside the enumerators. With no default case above, a compiler can
    // warn when a new style is not handled.
    return nullptr;
}

const char* timePattern(const DatePatterns& patterns, DateStyle style)
{
    switch (style) {
    case DateStyle::None: return nullptr;
    case DateStyle::Short: return patterns.shortTime;
    case DateStyle::Medium: return patterns.mediumTime;
    // Long and Full times share one pattern, the one that ends with the time zone ("t").
    case DateStyle::Long:
    case DateStyle::Full: return patterns.longTime;
    }
    return nullptr;
}

// The joiner follows the date's style and ignores the time's. None would fall to the default too,
// but the caller asks for a joiner only once it has date text.
const char* joinPattern(const DatePatterns& patterns, DateStyle dateStyle)
{
    switch (dateStyle) {
    case DateStyle::Short: return patterns.joinShort;
    case DateStyle::Medium: return patterns.joinMedium;
    default: return patterns.joinLong;
    }
}

} // namespace

QString localized(const QString& key)
{
    return lookup(key, storedLanguage().resolvedLanguageCode());
}

QString localizedFromDefaults(const QString& key)
{
    return lookup(key, storedLanguage().resolvedLanguageCode());
}

QString localized(const char* key)
{
    return localized(QString::fromUtf8(key));
}

QString localizedFromDefaults(const char* key)
{
    return localizedFromDefaults(QString::fromUtf8(key));
}

QString interfaceLanguageCode()
{
    return storedLanguage().resolvedLanguageCode();
}

// Unlike `lookup`, this has no shortcut for English: even "en" goes through the shared table.
QString localizedForLanguage(const QString& key, const QString& languageCode)
{
    return LocalizationTable::shared().rendering(languageCode, key);
}

QString localizedVariant(const QString& english, const QString& russian, const QString& spanish)
{
    const QString code = storedLanguage().resolvedLanguageCode();
    if (code == u"ru")
        return russian;
    if (code == u"es")
        return spanish;
    return english;
}

QString localizedDateString(const QDateTime& time, DateStyle dateStyle, DateStyle timeStyle)
{
    return localizedDateString(time, dateStyle, timeStyle, storedLanguage().resolvedLanguageCode());
}

QString localizedDateString(const QDateTime& time, DateStyle dateStyle, DateStyle timeStyle,
                            const QString& languageCode)
{
    // The locale supplies the month and weekday names, the patterns supply their order and
    // punctuation, so both must be chosen from the same code.
    const QLocale locale(languageCode == u"ru" ? QLocale::Russian
                         : languageCode == u"es" ? QLocale::Spanish
                                                 : QLocale::English);
    const DatePatterns& patterns = patternsFor(languageCode);
    // Converted once, before either part is formatted, so date and time agree on the day: 23:30
    // UTC seen at UTC+3 becomes 02:30 on the next date.
    const QDateTime local = time.toLocalTime();
    const char* datePart = datePattern(patterns, dateStyle);
    const char* timePart = timePattern(patterns, timeStyle);
    QString text;
    if (datePart)
        text = locale.toString(local.date(), QString::fromUtf8(datePart));
    if (timePart) {
        // A time without a date gets no joiner. In English, a Medium date with a Short time gives
        // "Mar 5, 2024" + " at " + "2:07 PM".
        if (!text.isEmpty())
            text += QString::fromUtf8(joinPattern(patterns, dateStyle));
        // Takes the whole date-time, not just its time, because the zone in the long patterns is
        // not part of a bare QTime.
        text += locale.toString(local, QString::fromUtf8(timePart));
    }
    return text;
}

} // namespace qm
