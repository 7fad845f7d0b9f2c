// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

namespace qm {

// The interface-string lookup. The English text is the key; Russian and Spanish
// renderings come from the built-in localization table, and a key without a
// rendering comes back unchanged. The language is the setting "ui.language"
// ("system", "en", "ru" or "es"; absent or unrecognised means "system"), read
// anew at every call so a change applies to the next text produced. Callers
// fill placeholders after the lookup; the lookup formats nothing.

// In the interface language. For main-thread code.
QString localized(const QString& key);
// The same, reading "ui.language" straight from the user defaults: for any thread.
QString localizedFromDefaults(const QString& key);
// The two lookups above for a key written in the code (UTF-8).
QString localized(const char* key);
QString localizedFromDefaults(const char* key);
// "en", "ru" or "es": the language the two lookups above use now. Any thread.
QString interfaceLanguageCode();
// In an explicitly given language code, without resolving "system": any code
// other than "ru" and "es" gives the key.
QString localizedForLanguage(const QString& key, const QString& languageCode);

// One of three texts written out in full by the caller, chosen by the
// interface language as `localized` resolves it: for a text that needs no table.
QString localizedVariant(const QString& english, const QString& russian, const QString& spanish);

// The styles of a formatted date or time, as the platform names them.
enum class DateStyle { None, Short, Medium, Long, Full };
// A point in time in local time, formatted in the interface language's locale
// (the bare language: "en", "ru" or "es", without a region).
QString localizedDateString(const QDateTime& time, DateStyle dateStyle, DateStyle timeStyle);
// The same for an explicitly given language code ("en", "ru" or "es").
QString localizedDateString(const QDateTime& time, DateStyle dateStyle, DateStyle timeStyle,
                            const QString& languageCode);

} // namespace qm
