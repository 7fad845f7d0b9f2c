// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/FeedbackJson.h"

#include "base/IsoDate.h"
#include "base/Json.h"
#include "base/JsonFields.h"

#include <QRegularExpression>

namespace qm::feedbackjson {

QByteArray write(const QJsonValue& value)
{
    return json::write(value, {.pretty = true, .escapeSlashes = false});
}

QString dateText(const QDateTime& time)
{
    return isodate::write(time);
}

QDateTime requireDate(const QJsonObject& object, const QString& key)
{
    const auto time = isodate::parse(json::requireString(object, key));
    if (!time)
        json::throwFieldError(key, "is not a date");
    return *time;
}

QUuid parseUuid(const QString& text)
{
    // QUuid would also take braces and other spellings; the records carry the
    // bare 36-character form only.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}")));
    if (!shape.match(text).hasMatch())
        return {};
    return QUuid::fromString(text);
}

QUuid requireUuid(const QJsonObject& object, const QString& key)
{
    const QUuid id = parseUuid(json::requireString(object, key));
    if (id.isNull())
        json::throwFieldError(key, "is not a UUID");
    return id;
}

} // namespace qm::feedbackjson
