// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UserDefaults.h"

#include "base/Json.h"
#include "platform/FileUserDefaults.h"
#include "platform/StandardFolders.h"

namespace qm {

// Builds typed reads and change notification on the virtual value() that a store supplies. A typed
// read fetches the raw JSON value once and tests that copy, so an absent key and a value of the
// wrong type both come back as nullopt. Observers sit in a list under a mutex of their own, and a
// change is announced to copies of them.
std::optional<QString> UserDefaults::string(const QString& key) const
{
    const auto v = value(key);
    return v && v->isString() ? std::optional(v->toString()) : std::nullopt;
}

std::optional<bool> UserDefaults::boolean(const QString& key) const
{
    const auto v = value(key);
    return v && v->isBool() ? std::optional(v->toBool()) : std::nullopt;
}

std::optional<qint64> UserDefaults::integer(const QString& key) const
{
    const auto v = value(key);
    return v ? json::toInt64(*v) : std::nullopt;
}

std::optional<double> UserDefaults::number(const QString& key) const
{
    const auto v = value(key);
    return v && v->isDouble() ? std::optional(v->toDouble()) : std::nullopt;
}

std::optional<QJsonArray> UserDefaults::array(const QString& key) const
{
    const auto v = value(key);
    return v && v->isArray() ? std::optional(v->toArray()) : std::nullopt;
}

std::optional<QStringList> UserDefaults::stringList(const QString& key) const
{
    const auto list = array(key);
    if (!list)
        return std::nullopt;
    QStringList out;
    for (const QJsonValue& element : *list) {
        // One element of another type voids the whole list: ["a", 1] gives nullopt, not ["a"]. An
        // empty array gives an empty list.
        if (!element.isString())
            return std::nullopt;
        out.append(element.toString());
    }
    return out;
}

std::optional<QJsonObject> UserDefaults::dictionary(const QString& key) const
{
    const auto v = value(key);
    return v && v->isObject() ? std::optional(v->toObject()) : std::nullopt;
}

int UserDefaults::addObserver(Observer observer)
{
    std::lock_guard lock(m_observerMutex);
    // The counter does not go back on removal, so a stale id does not hit a later observer.
    const int id = m_nextObserverId++;
    m_observers.emplace_back(id, std::move(observer));
    return id;
}

void UserDefaults::removeObserver(int id)
{
    std::lock_guard lock(m_observerMutex);
    std::erase_if(m_observers, [id](const auto& entry) { return entry.first == id; });
}

void UserDefaults::notifyChanged(const QString& key)
{
    std::vector<Observer> observers;
    {
        // The lock covers only the copying. The mutex is not recursive, so an observer that adds
        // or removes observers would deadlock if called under it. One removed during the round may
        // still be called once.
        std::lock_guard lock(m_observerMutex);
        for (const auto& entry : m_observers)
            observers.push_back(entry.second);
    }
    for (const auto& observer : observers)
        observer(key);
}

QString UserDefaults::standardFilePath()
{
    return StandardFolders::configuration() + QStringLiteral("/Quillmarsh/defaults.json");
}

UserDefaults& UserDefaults::standard()
{
    return FileUserDefaults::standard();
}

} // namespace qm
