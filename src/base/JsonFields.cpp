// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/JsonFields.h"

#include <cmath>

namespace qm::json {

// Reads object members that must have a given type, and converts ids and dates to and from their
// stored form. The require functions go through requireValue, which settles missing and null, and
// then check the type; the optional ones give no value for those two cases but still refuse a
// wrong type. Every refusal ends here, where a non-null message replaces the standard wording.
void throwFieldError(const QString& key, const char* problem, const char* message)
{
    if (message)
        throw JsonError(message);
    // Both arguments are filled in by one call, so a "%2" inside the key is not taken for a
    // placeholder.
    throw JsonError(QStringLiteral("Value for key \"%1\" %2").arg(key, QLatin1StringView(problem)).toStdString());
}

QJsonValue requireValue(const QJsonObject& object, const QString& key, const char* message)
{
    const auto it = object.constFind(key);
    // The end check must come first, as the end iterator may not be dereferenced.
    if (it == object.constEnd() || it->isNull())
        throwFieldError(key, "is missing", message);
    return *it;
}

QString requireString(const QJsonObject& object, const QString& key, const char* message)
{
    const QJsonValue value = requireValue(object, key, message);
    if (!value.isString())
        throwFieldError(key, "is not a string", message);
    return value.toString();
}

qint64 requireInt(const QJsonObject& object, const QString& key, const char* message)
{
    // A missing member throws inside requireValue, so the error below covers only values that are
    // present but not integers, such as "5" or 2.5.
    const auto value = toInt64(requireValue(object, key, message));
    if (!value)
        throwFieldError(key, "is not a 64-bit integer", message);
    return *value;
}

bool requireBool(const QJsonObject& object, const QString& key, const char* message)
{
    const QJsonValue value = requireValue(object, key, message);
    if (!value.isBool())
        throwFieldError(key, "is not a Boolean", message);
    return value.toBool();
}

QJsonObject requireObject(const QJsonObject& object, const QString& key, const char* message)
{
    const QJsonValue value = requireValue(object, key, message);
    if (!value.isObject())
        throwFieldError(key, "is not an object", message);
    return value.toObject();
}

QJsonArray requireArray(const QJsonObject& object, const QString& key, const char* message)
{
    const QJsonValue value = requireValue(object, key, message);
    if (!value.isArray())
        throwFieldError(key, "is not an array", message);
    return value.toArray();
}

std::optional<QString> optionalString(const QJsonObject& object, const QString& key, const char* message)
{
    const QJsonValue value = object.value(key);
    // A missing key reads as Undefined, so absent and null end the same way.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throwFieldError(key, "is not a string", message);
    return value.toString();
}

std::optional<bool> optionalBool(const QJsonObject& object, const QString& key, const char* message)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isBool())
        throwFieldError(key, "is not a Boolean", message);
    return value.toBool();
}

namespace {

// Built once, on first use, and shared by both conversions so that they count from the same
// instant.
const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

} // namespace

QString uuidText(const QUuid& id)
{
    // QUuid writes its hex digits in lower case.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Times before the reference date give negative seconds; 1500 ms after it gives 1.5.
double secondsSinceReferenceDate(const QDateTime& at)
{
    return double(referenceDate().msecsTo(at)) / 1000.0;
}

QDateTime dateFromSecondsSinceReferenceDate(double seconds)
{
    // Rounds because the product can fall just short: 1.005 * 1000.0 is 1004.9999999999999, which
    // a bare cast would cut to 1004 ms.
    return referenceDate().addMSecs(static_cast<qint64>(std::llround(seconds * 1000.0)));
}

} // namespace qm::json
