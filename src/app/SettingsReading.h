#pragma once

#include "platform/UserDefaults.h"

namespace qm {

// Typed reads of the settings this area needs, with each key's default. A
// stored value of another type reads as the default, as the settings store does.
inline bool boolSetting(const UserDefaults& defaults, const QString& key, bool fallback)
{
    return defaults.boolean(key).value_or(fallback);
}

inline QString stringSetting(const UserDefaults& defaults, const QString& key, const QString& fallback = {})
{
    return defaults.string(key).value_or(fallback);
}

inline qint64 integerSetting(const UserDefaults& defaults, const QString& key, qint64 fallback)
{
    return defaults.integer(key).value_or(fallback);
}

} // namespace qm
