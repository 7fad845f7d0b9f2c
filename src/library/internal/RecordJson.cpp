// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/RecordJson.h"

#include "base/Json.h"
#include "base/JsonFields.h"

#include <QJsonArray>

#include <charconv>
#include <cmath>

namespace qm::library {

namespace {

// Moves record fields between JSON objects and typed values, in both directions. The optional
// readers of numbers, string lists and object arrays go through presentValue, which turns null
// into undefined, so that one isUndefined test covers both a missing and a null field. The UUID
// readers take their text from the json helpers and share parseUuid. A wrong value leaves through
// json::throwFieldError, and the code after each check relies on not being reached then. The
// writers insert a key only for a value that is present.
QJsonValue presentValue(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isNull() ? QJsonValue(QJsonValue::Undefined) : value;
}

} // namespace

float requireFloat(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = json::requireValue(object, key);
    if (!value.isDouble())
        json::throwFieldError(key, "is not a number");
    // The narrowing gives back the same float that floatJsonNumber chose its double for.
    return static_cast<float>(value.toDouble());
}

std::optional<double> optionalDouble(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = presentValue(object, key);
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isDouble())
        json::throwFieldError(key, "is not a number");
    return value.toDouble();
}

std::optional<qint64> optionalInt(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = presentValue(object, key);
    if (value.isUndefined())
        return std::nullopt;
    const auto number = json::toInt64(value);
    if (!number)
        json::throwFieldError(key, "is not a 64-bit integer");
    return number;
}

std::optional<QStringList> optionalStringList(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = presentValue(object, key);
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isArray())
        json::throwFieldError(key, "is not an array");
    // An empty array gives a list that is present but empty, not none, and insertOptional writes
    // it back as an empty array.
    QStringList list;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isString())
            json::throwFieldError(key, "is not an array of strings");
        list.append(element.toString());
    }
    return list;
}

std::optional<QJsonArray> optionalObjectArray(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = presentValue(object, key);
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isArray())
        json::throwFieldError(key, "is not an array");
    const QJsonArray array = value.toArray();
    // Every element is checked here because optionalRecords calls toObject on each, which would
    // turn an element of another type into an empty object without an error.
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            json::throwFieldError(key, "is not an array of objects");
    }
    return array;
}

std::optional<QUuid> bareUuid(const QString& text)
{
    // QUuid::fromString also takes the form in braces, 38 characters long; the length test leaves
    // only 32 digits and 4 hyphens. Malformed text gives the null id, so the one isNull test below
    // refuses it together with the id of all zeros.
    const QUuid id = text.size() == 36 ? QUuid::fromString(text) : QUuid();
    if (id.isNull())
        return std::nullopt;
    return id;
}

namespace {

QUuid parseUuid(const QString& text, const QString& key)
{
    const std::optional<QUuid> id = bareUuid(text);
    if (!id)
        json::throwFieldError(key, "is not a UUID");
    return *id;
}

} // namespace

QUuid requireUuid(const QJsonObject& object, const QString& key)
{
    return parseUuid(json::requireString(object, key), key);
}

std::optional<QUuid> optionalUuid(const QJsonObject& object, const QString& key)
{
    const auto text = json::optionalString(object, key);
    if (!text)
        return std::nullopt;
    return parseUuid(*text, key);
}

double floatJsonNumber(float value, const QString& key)
{
    // JSON has no form for NaN or infinity, so the value is refused before it is turned into text.
    if (!std::isfinite(value))
        json::throwFieldError(key, "is not a finite number");
    // The shortest decimal of the float, read as a double, is the nearest double
    // to that decimal and converts back to the same float.
    char buffer[32];
    // Widening 0.1f directly would give 0.10000000149011612; its shortest text is "0.1", which
    // reads back as the double 0.1. to_chars writes no terminating zero, so written.ptr marks the
    // end for from_chars.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double result = 0;
    std::from_chars(buffer, written.ptr, result);
    // The plain widening is exact as well, only longer when written, so it serves whenever the
    // short form does not convert back.
    return static_cast<float>(result) == value ? result : static_cast<double>(value);
}

double finiteJsonNumber(double value, const QString& key)
{
    if (!std::isfinite(value))
        json::throwFieldError(key, "is not a finite number");
    return value;
}

QString uuidText(const QUuid& id)
{
    // The digits written straight into the text, as QUuid::toString groups
    // them but in upper case: every listing of the library names each item's
    // file by it, and going through toString and toUpper took most of that.
    constexpr char digits[] = "0123456789ABCDEF";
    // Starting from 36 hyphens, put writes only digits, and each ++at between the groups steps
    // over a hyphen, at 8, 13, 18 and 23.
    QString text(36, u'-');
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    qsizetype at = 0;
    // Goes from the highest digit down and keeps leading zeros: 0xA3F with a count of 4 takes
    // shifts 12, 8, 4 and 0 and gives "0A3F".
    const auto put = [&](quint64 value, int count) {
        for (int shift = (count - 1) * 4; shift >= 0; shift -= 4)
            out[at++] = char16_t(digits[(value >> shift) & 0xF]);
    };
    put(id.data1, 8);
    ++at;
    put(id.data2, 4);
    ++at;
    put(id.data3, 4);
    ++at;
    // The fourth group is the first two bytes of data4, high byte first: 0xA7 and 0x16 give
    // "A716".
    put(quint64(id.data4[0]) << 8 | id.data4[1], 4);
    ++at;
    // The other six bytes are gathered into one 48-bit number, the 12 digits of the last group.
    quint64 node = 0;
    for (int i = 2; i < 8; ++i)
        node = node << 8 | id.data4[i];
    put(node, 12);
    return text;
}

void insertOptional(QJsonObject& object, const QString& key, const std::optional<QString>& value)
{
    // Only an absent value leaves the key out; a present but empty string is written.
    if (value)
        object.insert(key, *value);
}

void insertOptional(QJsonObject& object, const QString& key, const std::optional<qint64>& value)
{
    if (value)
        object.insert(key, *value);
}

void insertOptional(QJsonObject& object, const QString& key, const std::optional<double>& value)
{
    // The check throws before insert runs, so a refused number leaves the object as it was.
    if (value)
        object.insert(key, finiteJsonNumber(*value, key));
}

void insertOptional(QJsonObject& object, const QString& key, const std::optional<QStringList>& value)
{
    if (value)
        object.insert(key, QJsonArray::fromStringList(*value));
}

} // namespace qm::library
