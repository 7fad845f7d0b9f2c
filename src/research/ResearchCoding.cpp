// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchCoding.h"

#include <QDateTime>

namespace qm::researchcoding {

std::optional<QUuid> parseUuid(const QString& text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphenPlace ? c != u'-' : !hex)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

QUuid requireUuid(const QJsonObject& object, const QString& key)
{
    const auto id = parseUuid(json::requireString(object, key));
    if (!id)
        json::throwFieldError(key, "is not a UUID");
    return *id;
}

double requireDate(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = json::requireValue(object, key);
    if (!value.isDouble())
        json::throwFieldError(key, "is not a number");
    return value.toDouble();
}

namespace {

QStringList stringsOf(const QJsonValue& value, const QString& key)
{
    if (!value.isArray())
        json::throwFieldError(key, "is not a list");
    QStringList out;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isString())
            json::throwFieldError(key, "is not a list of strings");
        out.append(element.toString());
    }
    return out;
}

std::vector<QUuid> uuidsOf(const QJsonValue& value, const QString& key)
{
    std::vector<QUuid> out;
    for (const QString& text : stringsOf(value, key)) {
        const auto id = parseUuid(text);
        if (!id)
            json::throwFieldError(key, "is not a list of UUIDs");
        out.push_back(*id);
    }
    return out;
}

bool isAbsent(const QJsonValue& value)
{
    return value.isUndefined() || value.isNull();
}

QJsonValue inNfc(const QJsonValue& value)
{
    if (value.isString())
        return value.toString().normalized(QString::NormalizationForm_C);
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& element : value.toArray())
            out.append(inNfc(element));
        return out;
    }
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            out.insert(it.key(), inNfc(it.value()));
        return out;
    }
    return value;
}

} // namespace

QStringList requireStringList(const QJsonObject& object, const QString& key)
{
    return stringsOf(json::requireValue(object, key), key);
}

std::optional<QStringList> optionalStringList(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    return stringsOf(value, key);
}

std::vector<QUuid> requireUuidList(const QJsonObject& object, const QString& key)
{
    return uuidsOf(json::requireValue(object, key), key);
}

std::optional<std::vector<QUuid>> optionalUuidList(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    return uuidsOf(value, key);
}

std::optional<qint64> optionalInt(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    const auto number = json::toInt64(value);
    if (!number)
        json::throwFieldError(key, "is not a 64-bit integer");
    return number;
}

QJsonArray uuidArray(const std::vector<QUuid>& ids)
{
    QJsonArray out;
    for (const QUuid& id : ids)
        out.append(uuidText(id));
    return out;
}

QJsonArray stringArray(const QStringList& texts)
{
    return QJsonArray::fromStringList(texts);
}

double currentDate()
{
    return json::secondsSinceReferenceDate(QDateTime::currentDateTimeUtc());
}

QByteArray compactText(const QJsonValue& value)
{
    return json::write(value, {.pretty = false, .escapeSlashes = true});
}

QByteArray prettyText(const QJsonValue& value)
{
    return json::write(value, {.pretty = true, .escapeSlashes = true});
}

bool sameText(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool sameText(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameText(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

bool sameText(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || sameText(*a, *b);
}

size_t hashOf(const QJsonObject& object, size_t seed)
{
    return qHash(compactText(inNfc(object)), seed);
}

} // namespace qm::researchcoding
