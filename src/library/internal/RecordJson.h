// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

namespace qm::library {

// Field reads and writes shared by the library's records. Reads follow the
// rule of every stored record: a missing or null optional field is absent, a
// value of another type rejects the whole record (json::JsonError). Writes leave
// an absent field out, never null, and refuse a number that is not finite, so a
// record that cannot be encoded is refused before any byte is written.

float requireFloat(const QJsonObject& object, const QString& key);
std::optional<double> optionalDouble(const QJsonObject& object, const QString& key);
std::optional<qint64> optionalInt(const QJsonObject& object, const QString& key);
std::optional<QStringList> optionalStringList(const QJsonObject& object, const QString& key);
// A list of nested records: absent stays absent, anything but an array of
// objects is rejected.
std::optional<QJsonArray> optionalObjectArray(const QJsonObject& object, const QString& key);

template <typename Record>
std::optional<std::vector<Record>> optionalRecords(const QJsonObject& object, const QString& key)
{
    const auto array = optionalObjectArray(object, key);
    if (!array)
        return std::nullopt;
    std::vector<Record> records;
    for (const QJsonValue& element : *array)
        records.push_back(Record::fromJson(element.toObject()));
    return records;
}

template <typename Record>
void insertOptionalRecords(QJsonObject& object, const QString& key, const std::optional<std::vector<Record>>& records)
{
    if (!records)
        return;
    QJsonArray array;
    for (const Record& record : *records)
        array.append(record.toJson());
    object.insert(key, array);
}

// Only the bare 8-4-4-4-12 form, in either letter case; none for anything
// else and for the null id.
std::optional<QUuid> bareUuid(const QString& text);
QUuid requireUuid(const QJsonObject& object, const QString& key);
std::optional<QUuid> optionalUuid(const QJsonObject& object, const QString& key);

// A 32-bit float written with the fewest digits that read back to the same float.
double floatJsonNumber(float value, const QString& key);
double finiteJsonNumber(double value, const QString& key);
QString uuidText(const QUuid& id); // upper-case 8-4-4-4-12

void insertOptional(QJsonObject& object, const QString& key, const std::optional<QString>& value);
void insertOptional(QJsonObject& object, const QString& key, const std::optional<qint64>& value);
void insertOptional(QJsonObject& object, const QString& key, const std::optional<double>& value);
void insertOptional(QJsonObject& object, const QString& key, const std::optional<QStringList>& value);

} // namespace qm::library
