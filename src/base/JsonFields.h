// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Json.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace qm::json {

// Field reads for the records' fromJson. A required field that is missing (or
// null) or of the wrong type throws JsonError naming the key, worded
// "Value for key "<key>" is missing" or "... is not <a type>". An optional
// field may be missing or null and otherwise must have its type.
//
// A reader whose failure text users see passes `message`, which then replaces
// the wording for every failure of that read.

// Throws the wording above for `key` and `problem` ("is missing", "is not a string", ...).
[[noreturn]] void throwFieldError(const QString& key, const char* problem, const char* message = nullptr);

QJsonValue requireValue(const QJsonObject& object, const QString& key, const char* message = nullptr);
QString requireString(const QJsonObject& object, const QString& key, const char* message = nullptr);
// Integers as int64Value reads them: exact, never through a lossy double.
qint64 requireInt(const QJsonObject& object, const QString& key, const char* message = nullptr);
bool requireBool(const QJsonObject& object, const QString& key, const char* message = nullptr);
QJsonObject requireObject(const QJsonObject& object, const QString& key, const char* message = nullptr);
QJsonArray requireArray(const QJsonObject& object, const QString& key, const char* message = nullptr);

std::optional<QString> optionalString(const QJsonObject& object, const QString& key, const char* message = nullptr);
std::optional<bool> optionalBool(const QJsonObject& object, const QString& key, const char* message = nullptr);

// The stored and transmitted form of an id: without braces, upper case.
QString uuidText(const QUuid& id);

// Dates kept as seconds since 2001-01-01 00:00:00 UTC, to the millisecond:
// the seconds are the whole milliseconds between the two, and a date read
// back rounds the seconds to the nearest millisecond.
double secondsSinceReferenceDate(const QDateTime& at);
QDateTime dateFromSecondsSinceReferenceDate(double seconds);

// An enumeration stored as text, read through a parse function that gives no
// value for unknown text (for example a bound enumFromRawValue); unknown text
// "is not a known case".
template <typename Parse>
auto requireEnum(const QJsonObject& object, const QString& key, Parse parse, const char* message = nullptr)
{
    const auto value = parse(requireString(object, key, message));
    if (!value)
        throwFieldError(key, "is not a known case", message);
    return *value;
}

} // namespace qm::json
