// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Json.h"
#include "base/JsonFields.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

namespace qm {

// A research record that decoded but contradicts itself (a section outside its
// text, a digest that does not match): "corrupted data" at one key.
class ResearchDecodeError : public json::JsonError {
public:
    ResearchDecodeError(QString key, const QString& message)
        : json::JsonError(message.toStdString()), m_key(std::move(key)) {}
    const QString& key() const { return m_key; }

private:
    QString m_key;
};

// The JSON form shared by every research record: UUIDs in upper case, dates as
// seconds since 2001-01-01 UTC, lists of records, and the two byte layouts.
namespace researchcoding {

using json::uuidText;
// The 36-character 8-4-4-4-12 form, either letter case; nothing else.
std::optional<QUuid> parseUuid(const QString& text);

// Now, as the records keep dates: seconds since 2001-01-01 00:00:00 UTC.
double currentDate();

QUuid requireUuid(const QJsonObject& object, const QString& key);
double requireDate(const QJsonObject& object, const QString& key);
QStringList requireStringList(const QJsonObject& object, const QString& key);
std::optional<QStringList> optionalStringList(const QJsonObject& object, const QString& key);
std::vector<QUuid> requireUuidList(const QJsonObject& object, const QString& key);
std::optional<std::vector<QUuid>> optionalUuidList(const QJsonObject& object, const QString& key);
std::optional<qint64> optionalInt(const QJsonObject& object, const QString& key);

QJsonArray uuidArray(const std::vector<QUuid>& ids);
QJsonArray stringArray(const QStringList& texts);

// Each element of the array under `key`, decoded by T::fromJson.
template <typename T>
std::vector<T> recordList(const QJsonArray& array, const QString& key)
{
    std::vector<T> out;
    out.reserve(std::size_t(array.size()));
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            json::throwFieldError(key, "is not a list of objects");
        out.push_back(T::fromJson(element.toObject()));
    }
    return out;
}

template <typename T>
std::vector<T> requireRecordList(const QJsonObject& object, const QString& key)
{
    return recordList<T>(json::requireArray(object, key), key);
}

template <typename T>
std::optional<std::vector<T>> optionalRecordList(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isArray())
        json::throwFieldError(key, "is not a list");
    return recordList<T>(value.toArray(), key);
}

template <typename T>
QJsonArray recordArray(const std::vector<T>& records)
{
    QJsonArray out;
    for (const T& record : records)
        out.append(record.toJson());
    return out;
}

// Compact with sorted keys and "/" escaped: how the repository writes a record
// and how the prompts embed data.
QByteArray compactText(const QJsonValue& value);
// Pretty-printed (two spaces, " : ") with sorted keys and "/" escaped: the
// archive's layout.
QByteArray prettyText(const QJsonValue& value);

// Texts compare by canonical equivalence: equal code units, or equal NFC.
bool sameText(const QString& a, const QString& b);
bool sameText(const QStringList& a, const QStringList& b);
bool sameText(const std::optional<QString>& a, const std::optional<QString>& b);

// A hash consistent with the records' equality: the compact JSON text of the
// record with every string in NFC.
size_t hashOf(const QJsonObject& object, size_t seed);

} // namespace researchcoding
} // namespace qm
