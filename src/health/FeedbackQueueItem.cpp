// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/FeedbackQueueItem.h"

#include "base/JsonFields.h"
#include "health/FeedbackJson.h"

namespace qm {

FeedbackQueueItem FeedbackQueueItem::fresh(FeedbackPayload payload, const QDateTime& now)
{
    return {std::move(payload), now, 0, now, std::nullopt, false};
}

QJsonObject FeedbackQueueItem::toJson() const
{
    QJsonObject object{{QStringLiteral("payload"), payload.toStoredJson()},
                       {QStringLiteral("createdAt"), feedbackjson::dateText(createdAt)},
                       {QStringLiteral("attempts"), attempts},
                       {QStringLiteral("nextAttemptAt"), feedbackjson::dateText(nextAttemptAt)},
                       {QStringLiteral("stopped"), stopped}};
    if (failure)
        object.insert(QStringLiteral("failure"), rawValue(*failure));
    return object;
}

FeedbackQueueItem FeedbackQueueItem::fromJson(const QJsonObject& object)
{
    FeedbackQueueItem item{FeedbackPayload::fromStoredJson(json::requireObject(object, QStringLiteral("payload"))),
                           feedbackjson::requireDate(object, QStringLiteral("createdAt")),
                           json::requireInt(object, QStringLiteral("attempts")),
                           feedbackjson::requireDate(object, QStringLiteral("nextAttemptAt")),
                           std::nullopt,
                           json::requireBool(object, QStringLiteral("stopped"))};
    const QJsonValue failure = object.value(QStringLiteral("failure"));
    if (!failure.isUndefined() && !failure.isNull())
        item.failure = json::requireEnum(object, QStringLiteral("failure"), feedbackDeliveryProblemFromRaw);
    return item;
}

} // namespace qm
