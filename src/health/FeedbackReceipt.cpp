// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/FeedbackReceipt.h"

#include "base/JsonFields.h"
#include "health/FeedbackJson.h"
#include "health/FeedbackRawValues.h"

namespace qm {

QJsonObject FeedbackReceipt::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), feedbackjson::uuidText(id)},
                       {QStringLiteral("receivedAt"), feedbackjson::dateText(receivedAt)},
                       {QStringLiteral("receiptID"), receiptID},
                       {QStringLiteral("isTicket"), isTicket},
                       {QStringLiteral("context"), rawValue(context)}};
    if (channel)
        object.insert(QStringLiteral("channel"), rawValue(*channel));
    return object;
}

FeedbackReceipt FeedbackReceipt::fromJson(const QJsonObject& object)
{
    FeedbackReceipt receipt;
    receipt.id = feedbackjson::requireUuid(object, QStringLiteral("id"));
    receipt.receivedAt = feedbackjson::requireDate(object, QStringLiteral("receivedAt"));
    receipt.receiptID = json::requireString(object, QStringLiteral("receiptID"));
    receipt.isTicket = json::requireBool(object, QStringLiteral("isTicket"));
    receipt.context = json::requireEnum(object, QStringLiteral("context"), feedbackContextFromRaw);
    const QJsonValue channel = object.value(QStringLiteral("channel"));
    if (!channel.isUndefined() && !channel.isNull())
        receipt.channel = json::requireEnum(object, QStringLiteral("channel"), feedbackChannelFromRaw);
    return receipt;
}

} // namespace qm
