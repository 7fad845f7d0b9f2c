// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/FeedbackPayload.h"

#include "base/Json.h"
#include "base/JsonFields.h"
#include "health/FeedbackJson.h"

namespace qm {

QUuid FeedbackPayload::id() const
{
    return isTicket() ? ticket()->id : batch()->batchId;
}

std::optional<FeedbackChannel> FeedbackPayload::channel() const
{
    if (isTicket())
        return std::nullopt;
    return batch()->channel;
}

bool FeedbackPayload::isValid() const
{
    return isTicket() ? ticket()->isValid() : batch()->isValid();
}

std::optional<QByteArray> FeedbackPayload::requestBody() const
{
    return feedbackjson::write(isTicket() ? ticket()->toJson() : batch()->toJson());
}

QJsonObject FeedbackPayload::toStoredJson() const
{
    if (isTicket())
        return {{QStringLiteral("ticket"), QJsonObject{{QStringLiteral("_0"), ticket()->toJson()}}}};
    return {{QStringLiteral("events"), QJsonObject{{QStringLiteral("_0"), batch()->toJson()}}}};
}

FeedbackPayload FeedbackPayload::fromStoredJson(const QJsonObject& object)
{
    const bool hasTicket = object.contains(QStringLiteral("ticket"));
    const bool hasEvents = object.contains(QStringLiteral("events"));
    if (hasTicket == hasEvents)
        throw json::JsonError("Invalid number of keys found, expected one.");
    const QString key = hasTicket ? QStringLiteral("ticket") : QStringLiteral("events");
    const QJsonObject record = json::requireObject(json::requireObject(object, key), QStringLiteral("_0"));
    if (hasTicket)
        return FeedbackTicket::fromJson(record);
    return FeedbackEventBatch::fromJson(record);
}

} // namespace qm
