// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/EnumRawValues.h"
#include "base/Json.h"
#include "base/JsonFields.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>
#include <vector>

namespace qm::assistantcoding {

// Field reads and writes shared by the chat records. Reads are strict: a
// required key that is missing or null, a value of another JSON type (1.5 for
// an integer), a malformed UUID, a date that is not a whole-second ISO-8601
// internet date-time or an unknown raw value throws json::JsonError naming the
// key; an optional key that is missing or null is absent. Writes leave an
// absent field out, write UUIDs in upper case and dates in whole seconds UTC.

QString uuidText(const QUuid& id);
QJsonArray uuidArray(const std::vector<QUuid>& ids);
QString dateText(const QDateTime& time);

QUuid requireUuid(const QJsonObject& object, const QString& key);
std::optional<QUuid> optionalUuid(const QJsonObject& object, const QString& key);
std::vector<QUuid> requireUuidList(const QJsonObject& object, const QString& key);
std::optional<std::vector<QUuid>> optionalUuidList(const QJsonObject& object, const QString& key);
QDateTime requireDate(const QJsonObject& object, const QString& key);
std::optional<qint64> optionalInt(const QJsonObject& object, const QString& key);

void insertOptional(QJsonObject& object, const QString& key, const std::optional<QString>& value);
void insertOptional(QJsonObject& object, const QString& key, const std::optional<QUuid>& value);
void insertOptional(QJsonObject& object, const QString& key, const std::optional<qint64>& value);
void insertOptional(QJsonObject& object, const QString& key, const std::optional<bool>& value);
void insertOptional(QJsonObject& object, const QString& key, const std::optional<std::vector<QUuid>>& value);

// The object under `key`, or absent when it is missing or null; any other
// type throws.
std::optional<QJsonObject> optionalObject(const QJsonObject& object, const QString& key);

// Each element of the array `value` decoded by `decode`; an element that is not
// an object, or that fails, fails the whole list.
template <typename Decode>
auto recordList(const QJsonArray& array, const QString& key, Decode decode)
{
    std::vector<decltype(decode(QJsonObject()))> out;
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            json::throwFieldError(key, "is not a list of objects");
        out.push_back(decode(element.toObject()));
    }
    return out;
}

template <typename Enum, std::size_t N>
Enum requireEnum(const QJsonObject& object, const QString& key, const std::array<const char*, N>& names)
{
    return json::requireEnum(object, key, [&](const QString& text) { return enumFromRawValue<Enum>(text, names); });
}

template <typename Enum, std::size_t N>
std::optional<Enum> optionalEnum(const QJsonObject& object, const QString& key,
                                 const std::array<const char*, N>& names)
{
    const auto text = json::optionalString(object, key);
    if (!text)
        return std::nullopt;
    const auto value = enumFromRawValue<Enum>(*text, names);
    if (!value)
        json::throwFieldError(key, "is not a known case");
    return value;
}

// Hashes of optional and list fields, so that a record's hash covers the same
// fields as its equality.
template <typename T>
size_t hashOf(const std::optional<T>& value, size_t seed)
{
    return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}

template <typename T>
size_t hashOf(const std::vector<T>& values, size_t seed)
{
    return qHashRange(values.begin(), values.end(), qHashMulti(seed, values.size()));
}

template <typename T>
size_t hashOf(const std::optional<std::vector<T>>& values, size_t seed)
{
    return values ? hashOf(*values, qHashMulti(seed, true)) : qHashMulti(seed, false);
}

} // namespace qm::assistantcoding
