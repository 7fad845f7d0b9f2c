// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace qm {

// Per-user typed preferences (the platform's "user defaults"). Values are text,
// Boolean, 64-bit integer, double, lists and dictionaries; a typed read of a
// value of another type reads as absent. Thread-safe: any thread may read or
// write. `standard()` is kept in "$XDG_CONFIG_HOME/Quillmarsh/defaults.json",
// written atomically after every change; `InMemoryUserDefaults` is a private
// store for tests.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    // The raw stored value, if any.
    virtual std::optional<QJsonValue> value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QJsonValue& value) = 0;
    virtual void remove(const QString& key) = 0;
    virtual QStringList keys() const = 0;

    bool contains(const QString& key) const { return value(key).has_value(); }

    // Waits up to `bound` until every change made so far is stored for good;
    // false when the bound ran out. A store held in memory has nothing to wait for.
    virtual bool flush(std::chrono::milliseconds bound = std::chrono::seconds(5))
    {
        (void)bound;
        return true;
    }

    std::optional<QString> string(const QString& key) const;
    std::optional<bool> boolean(const QString& key) const;
    std::optional<qint64> integer(const QString& key) const;  // exact; a fractional number is absent
    std::optional<double> number(const QString& key) const;   // integers read as doubles too
    std::optional<QJsonArray> array(const QString& key) const;
    std::optional<QStringList> stringList(const QString& key) const; // absent unless every element is text
    std::optional<QJsonObject> dictionary(const QString& key) const;

    void setString(const QString& key, const QString& v) { setValue(key, v); }
    void setBoolean(const QString& key, bool v) { setValue(key, v); }
    void setInteger(const QString& key, qint64 v) { setValue(key, QJsonValue(v)); }
    void setNumber(const QString& key, double v) { setValue(key, v); }

    // Called after every change with the changed key, on the thread that made
    // the change. Returns an id for removeObserver.
    using Observer = std::function<void(const QString& key)>;
    int addObserver(Observer observer);
    void removeObserver(int id);

    // The process-wide store, loaded from the defaults file on first use.
    static UserDefaults& standard();
    // The path of the standard store's file.
    static QString standardFilePath();

protected:
    void notifyChanged(const QString& key);

private:
    std::mutex m_observerMutex;
    std::vector<std::pair<int, Observer>> m_observers;
    int m_nextObserverId = 1;
};

} // namespace qm
