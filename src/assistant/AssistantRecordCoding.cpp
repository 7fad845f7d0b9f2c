// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/AssistantRecordCoding.h"

#include "base/IsoDate.h"
#include "research/ResearchCoding.h"

namespace qm::assistantcoding {

// Converts the ids, dates and optional fields of chat records to JSON and back. UUID and integer
// rules are mostly passed on to researchcoding and date rules to isodate, while the code here
// mainly tells an absent field from a malformed one. The writers of optional fields leave the
// object untouched when there is no value, so absence survives a round trip.
QString uuidText(const QUuid& id)
{
    return researchcoding::uuidText(id);
}

QJsonArray uuidArray(const std::vector<QUuid>& ids)
{
    return researchcoding::uuidArray(ids);
}

QString dateText(const QDateTime& time)
{
    return isodate::write(time);
}

QUuid requireUuid(const QJsonObject& object, const QString& key)
{
    return researchcoding::requireUuid(object, key);
}

std::optional<QUuid> optionalUuid(const QJsonObject& object, const QString& key)
{
    const auto text = json::optionalString(object, key);
    if (!text)
        return std::nullopt;
    // Text that does not parse must not pass as absent, or a damaged id would silently vanish at
    // the next save.
    const auto id = researchcoding::parseUuid(*text);
    if (!id)
        json::throwFieldError(key, "is not a UUID");
    return id;
}

std::vector<QUuid> requireUuidList(const QJsonObject& object, const QString& key)
{
    return researchcoding::requireUuidList(object, key);
}

std::optional<std::vector<QUuid>> optionalUuidList(const QJsonObject& object, const QString& key)
{
    return researchcoding::optionalUuidList(object, key);
}

QDateTime requireDate(const QJsonObject& object, const QString& key)
{
    // Fractions are refused: the store writes whole seconds, and a date with a
    // fraction is not one it wrote.
    const auto time = isodate::parse(json::requireString(object, key), isodate::Fraction::Reject);
    if (!time)
        json::throwFieldError(key, "is not an ISO-8601 date in whole seconds");
    return *time;
}

std::optional<qint64> optionalInt(const QJsonObject& object, const QString& key)
{
    return researchcoding::optionalInt(object, key);
}

void insertOptional(QJsonObject& object, const QString& key, const std::optional<QString>& value)
{
    if (value)
        object.insert(key, *value);
}

void insertOptional(QJsonObject& object, const QString& key, const std::optional<QUuid>& value)
{
    if (value)
        object.insert(key, uuidText(*value));
}

void insertOptional(QJsonObject& object, const QString& key, const std::optional<qint64>& value)
{
    if (value)
        object.insert(key, *value);
}

void insertOptional(QJsonObject& object, const QString& key, const std::optional<bool>& value)
{
    // Tests whether a value is held, not the value itself: a held false is written as false.
    if (value)
        object.insert(key, *value);
}

void insertOptional(QJsonObject& object, const QString& key, const std::optional<std::vector<QUuid>>& value)
{
    // A held but empty list is written as [], which keeps it apart from an absent one.
    if (value)
        object.insert(key, uuidArray(*value));
}

std::optional<QJsonObject> optionalObject(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    // value() gives Undefined for a missing key, so that and an explicit null end the same way; an
    // empty object {} is still returned as present.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isObject())
        json::throwFieldError(key, "is not an object");
    return value.toObject();
}

} // namespace qm::assistantcoding
