#include "core/Localization.h"

// Placeholder until the translation table lands: every key shows in English.
namespace qm {

QString localized(const QString& key)
{
    return key;
}

QString localizedFromDefaults(const QString& key)
{
    return key;
}

QString localizedForLanguage(const QString& key, const QString&)
{
    return key;
}

QString localizedDateString(const QDateTime& time, DateStyle, DateStyle)
{
    return time.toString();
}

} // namespace qm
