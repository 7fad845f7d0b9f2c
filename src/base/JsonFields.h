#pragma once

#include "base/Json.h"

#include <QJsonObject>
#include <QString>

namespace qm::json {

// Required-field reads for the records' fromJson: a missing or mistyped key is
// a JsonError naming the key.
inline qint64 requireInt(const QJsonObject& object, const char* key)
{
    const auto value = int64Value(object, QString::fromLatin1(key));
    if (!value)
        throw JsonError(std::string("missing or invalid \"") + key + "\"");
    return *value;
}

inline bool requireBool(const QJsonObject& object, const char* key)
{
    const auto value = boolValue(object, QString::fromLatin1(key));
    if (!value)
        throw JsonError(std::string("missing or invalid \"") + key + "\"");
    return *value;
}

inline QString requireString(const QJsonObject& object, const char* key)
{
    const auto value = stringValue(object, QString::fromLatin1(key));
    if (!value)
        throw JsonError(std::string("missing or invalid \"") + key + "\"");
    return *value;
}

inline QJsonObject requireObject(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QString::fromLatin1(key));
    if (!value.isObject())
        throw JsonError(std::string("missing or invalid \"") + key + "\"");
    return value.toObject();
}

// A case-name enumeration read through its `fromRawValue` function.
template <typename Parse>
auto requireEnum(const QJsonObject& object, const char* key, Parse parse)
{
    const auto value = parse(requireString(object, key));
    if (!value)
        throw JsonError(std::string("unknown value of \"") + key + "\"");
    return *value;
}

} // namespace qm::json
