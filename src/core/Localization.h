#pragma once

#include <QDateTime>
#include <QString>

namespace qm {

// The interface-string lookup. The English text is the key; Russian and Spanish
// renderings come from the built-in translation table, and a key without a
// rendering comes back unchanged.

// In the interface language (setting "ui.language"). Main-thread code.
QString localized(const QString& key);
// The same, reading "ui.language" straight from the user defaults: for any thread.
QString localizedFromDefaults(const QString& key);
// In an explicitly given language code, without resolving "system".
QString localizedForLanguage(const QString& key, const QString& languageCode);

enum class DateStyle { None, Short, Medium, Long, Full };
// A date formatted in the interface language's locale.
QString localizedDateString(const QDateTime& time, DateStyle dateStyle, DateStyle timeStyle);

} // namespace qm
