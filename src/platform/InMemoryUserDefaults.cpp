// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InMemoryUserDefaults.h"

namespace qm {

std::optional<QJsonValue> InMemoryUserDefaults::value(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

void InMemoryUserDefaults::setValue(const QString& key, const QJsonValue& value)
{
    {
        std::lock_guard lock(m_mutex);
        m_values.insert(key, value);
    }
    didChange(key);
}

void InMemoryUserDefaults::remove(const QString& key)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_values.remove(key) == 0)
            return;
    }
    didChange(key);
}

QStringList InMemoryUserDefaults::keys() const
{
    std::lock_guard lock(m_mutex);
    QStringList out = m_values.keys();
    out.sort();
    return out;
}

QHash<QString, QJsonValue> InMemoryUserDefaults::snapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_values;
}

} // namespace qm
