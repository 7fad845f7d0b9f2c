// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/UserDefaults.h"

#include <QString>

#include <optional>
#include <type_traits>

namespace qm {

// One user-defaults key with its type and default. Reading gives the stored
// value, or the default when the key is absent or holds a value of another
// type; reading never writes. Code that reads a key directly from the user
// defaults (off the main thread, or because it owns the key) reads it through
// the same descriptor, so it applies the same default as the settings store.
template <typename T>
class SettingKey {
    static_assert(std::is_same_v<T, QString> || std::is_same_v<T, bool> || std::is_same_v<T, qint64>
                      || std::is_same_v<T, double>,
                  "a setting is text, Boolean, 64-bit integer or double");

public:
    using DefaultStorage = std::conditional_t<std::is_same_v<T, QString>, const char16_t*, T>;

    constexpr SettingKey(const char* name, DefaultStorage defaultValue) : m_name(name), m_default(defaultValue) {}

    QString name() const { return QString::fromLatin1(m_name); }
    const char* rawName() const { return m_name; }

    T defaultValue() const
    {
        if constexpr (std::is_same_v<T, QString>)
            return QString::fromUtf16(m_default);
        else
            return m_default;
    }

    // The stored value when it can be read as T.
    std::optional<T> stored(const UserDefaults& defaults) const
    {
        if constexpr (std::is_same_v<T, QString>)
            return defaults.string(name());
        else if constexpr (std::is_same_v<T, bool>)
            return defaults.boolean(name());
        else if constexpr (std::is_same_v<T, qint64>)
            return defaults.integer(name());
        else
            return defaults.number(name());
    }

    T read(const UserDefaults& defaults) const { return stored(defaults).value_or(defaultValue()); }
    T read() const { return read(UserDefaults::standard()); }

    void write(UserDefaults& defaults, const T& value) const
    {
        if constexpr (std::is_same_v<T, QString>)
            defaults.setString(name(), value);
        else if constexpr (std::is_same_v<T, bool>)
            defaults.setBoolean(name(), value);
        else if constexpr (std::is_same_v<T, qint64>)
            defaults.setInteger(name(), value);
        else
            defaults.setNumber(name(), value);
    }

    // Whether the key holds any value at all, of whatever type.
    bool isPresent(const UserDefaults& defaults) const { return defaults.contains(name()); }
    void remove(UserDefaults& defaults) const { defaults.remove(name()); }

private:
    const char* m_name;
    DefaultStorage m_default;
};

// How a setter takes a value of a setting's type: text by reference, the rest by value.
template <typename T>
using SettingArg = std::conditional_t<std::is_same_v<T, QString>, const QString&, T>;

using TextSetting = SettingKey<QString>;
using BoolSetting = SettingKey<bool>;
using IntSetting = SettingKey<qint64>;
using DoubleSetting = SettingKey<double>;

} // namespace qm
