// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/UserDefaults.h"

#include <QHash>

namespace qm {

// User defaults held only in memory: for tests, and as the base of the
// file-backed store.
class InMemoryUserDefaults : public UserDefaults {
public:
    InMemoryUserDefaults() = default;
    explicit InMemoryUserDefaults(QHash<QString, QJsonValue> values) : m_values(std::move(values)) {}

    std::optional<QJsonValue> value(const QString& key) const override;
    void setValue(const QString& key, const QJsonValue& value) override;
    void remove(const QString& key) override;
    QStringList keys() const override;

    // Every value, for saving.
    QHash<QString, QJsonValue> snapshot() const;

protected:
    // Called with the lock released after a change was applied.
    virtual void didChange(const QString& key) { notifyChanged(key); }

private:
    mutable std::mutex m_mutex;
    QHash<QString, QJsonValue> m_values;
};

} // namespace qm
