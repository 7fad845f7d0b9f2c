// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/FeedbackEventBatch.h"

#include "base/JsonFields.h"
#include "health/FeedbackJson.h"
#include "health/FeedbackRawValues.h"
#include "health/FeedbackTicket.h"

namespace qm {

bool FeedbackEventBatch::isValid() const
{
    return consentRevision == QLatin1StringView(feedbackConsentRevision) && metadata.isValid() && !events.isEmpty()
           && FeedbackEvent::isValid(events, channel);
}

QJsonObject FeedbackEventBatch::toJson() const
{
    return {{QStringLiteral("action"), QStringLiteral("reportEvents")},
            {QStringLiteral("schemaVersion"), 1},
            {QStringLiteral("batchId"), feedbackjson::uuidText(batchId)},
            {QStringLiteral("installationId"), feedbackjson::uuidText(installationId)},
            {QStringLiteral("consentRevision"), consentRevision},
            {QStringLiteral("channel"), rawValue(channel)},
            {QStringLiteral("metadata"), metadata.toJson()},
            {QStringLiteral("events"), FeedbackEvent::listToJson(events)}};
}

FeedbackEventBatch FeedbackEventBatch::fromJson(const QJsonObject& object)
{
    FeedbackEventBatch batch;
    batch.batchId = feedbackjson::requireUuid(object, QStringLiteral("batchId"));
    batch.installationId = feedbackjson::requireUuid(object, QStringLiteral("installationId"));
    batch.consentRevision = json::requireString(object, QStringLiteral("consentRevision"));
    batch.channel = json::requireEnum(object, QStringLiteral("channel"), feedbackChannelFromRaw);
    batch.metadata = FeedbackMetadata::fromJson(json::requireObject(object, QStringLiteral("metadata")));
    batch.events = FeedbackEvent::listFromJson(json::requireArray(object, QStringLiteral("events")));
    return batch;
}

} // namespace qm
