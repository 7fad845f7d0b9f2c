// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/FeedbackTicket.h"

#include "base/JsonFields.h"
#include "health/FeedbackJson.h"
#include "health/FeedbackRawValues.h"
#include "health/ProductHealthEmail.h"

#include <QJsonArray>

namespace qm {

bool containsForbiddenControlCharacter(const QString& message)
{
    for (const QChar c : message) {
        const char16_t u = c.unicode();
        if ((u <= 0x08) || u == 0x0B || u == 0x0C || (u >= 0x0E && u <= 0x1F) || u == 0x7F)
            return true;
    }
    return false;
}

bool FeedbackTicket::isValid() const
{
    return metadata.isValid() && !message.trimmed().isEmpty() && message.size() <= maxMessageUnits
           && !containsForbiddenControlCharacter(message) && (!replyEmail || isValidFeedbackEmail(*replyEmail))
           && (!diagnostics || FeedbackEvent::isValid(*diagnostics, FeedbackChannel::diagnostics));
}

QJsonObject FeedbackTicket::toJson() const
{
    QJsonObject object{{QStringLiteral("action"), QStringLiteral("supportSubmit")},
                       {QStringLiteral("consentRevision"), QString::fromLatin1(feedbackConsentRevision)},
                       {QStringLiteral("schemaVersion"), 1},
                       {QStringLiteral("id"), feedbackjson::uuidText(id)},
                       {QStringLiteral("installationId"), feedbackjson::uuidText(installationId)},
                       {QStringLiteral("kind"), rawValue(kind)},
                       {QStringLiteral("message"), message},
                       {QStringLiteral("context"), rawValue(context)},
                       {QStringLiteral("metadata"), metadata.toJson()}};
    if (replyEmail)
        object.insert(QStringLiteral("replyEmail"), *replyEmail);
    if (diagnostics)
        object.insert(QStringLiteral("diagnostics"),
                      QJsonObject{{QStringLiteral("events"), FeedbackEvent::listToJson(*diagnostics)}});
    return object;
}

FeedbackTicket FeedbackTicket::fromJson(const QJsonObject& object)
{
    FeedbackTicket ticket;
    ticket.id = feedbackjson::requireUuid(object, QStringLiteral("id"));
    ticket.installationId = feedbackjson::requireUuid(object, QStringLiteral("installationId"));
    ticket.kind = json::requireEnum(object, QStringLiteral("kind"), feedbackKindFromRaw);
    ticket.message = json::requireString(object, QStringLiteral("message"));
    ticket.replyEmail = json::optionalString(object, QStringLiteral("replyEmail"));
    ticket.context = json::requireEnum(object, QStringLiteral("context"), feedbackContextFromRaw);
    ticket.metadata = FeedbackMetadata::fromJson(json::requireObject(object, QStringLiteral("metadata")));
    const QJsonValue diagnostics = object.value(QStringLiteral("diagnostics"));
    if (!diagnostics.isUndefined() && !diagnostics.isNull()) {
        const QJsonObject attached = json::requireObject(object, QStringLiteral("diagnostics"));
        ticket.diagnostics = FeedbackEvent::listFromJson(json::requireArray(attached, QStringLiteral("events")));
    }
    return ticket;
}

} // namespace qm
