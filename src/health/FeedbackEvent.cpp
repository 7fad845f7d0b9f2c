// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/FeedbackEvent.h"

#include "base/JsonFields.h"
#include "health/FeedbackJson.h"
#include "health/FeedbackRawValues.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

namespace qm {

bool isFingerprintText(const QString& text)
{
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{64}")));
    return shape.match(text).hasMatch();
}

namespace {

bool eventFits(const FeedbackEvent& event, FeedbackChannel channel)
{
    if (channelOf(event.name) != channel || !event.occurredAt.isValid())
        return false;
    if (channel == FeedbackChannel::usage && (event.code || event.fingerprint))
        return false;
    if (event.durationMs && (*event.durationMs < 0 || *event.durationMs > FeedbackEvent::maxDurationMs))
        return false;
    if (event.fingerprint
        && (event.name != FeedbackEventName::crashRecovered || !isFingerprintText(*event.fingerprint)))
        return false;
    return true;
}

} // namespace

bool FeedbackEvent::isValid(const QList<FeedbackEvent>& events, FeedbackChannel channel)
{
    if (events.size() > maxEventsPerList)
        return false;
    QSet<QUuid> seen;
    for (const FeedbackEvent& event : events) {
        if (seen.contains(event.id))
            return false;
        seen.insert(event.id);
        if (!eventFits(event, channel))
            return false;
    }
    return true;
}

QJsonObject FeedbackEvent::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), feedbackjson::uuidText(id)},
                       {QStringLiteral("occurredAt"), feedbackjson::dateText(occurredAt)},
                       {QStringLiteral("name"), rawValue(name)},
                       {QStringLiteral("context"), rawValue(context)}};
    if (code)
        object.insert(QStringLiteral("code"), rawValue(*code));
    if (durationMs)
        object.insert(QStringLiteral("durationMs"), *durationMs);
    if (fingerprint)
        object.insert(QStringLiteral("fingerprint"), *fingerprint);
    return object;
}

FeedbackEvent FeedbackEvent::fromJson(const QJsonObject& object)
{
    FeedbackEvent event;
    event.id = feedbackjson::requireUuid(object, QStringLiteral("id"));
    event.occurredAt = feedbackjson::requireDate(object, QStringLiteral("occurredAt"));
    event.name = json::requireEnum(object, QStringLiteral("name"), feedbackEventNameFromRaw);
    event.context = json::requireEnum(object, QStringLiteral("context"), feedbackContextFromRaw);
    const QJsonValue code = object.value(QStringLiteral("code"));
    if (!code.isUndefined() && !code.isNull())
        event.code = json::requireEnum(object, QStringLiteral("code"), feedbackErrorCodeFromRaw);
    const QJsonValue duration = object.value(QStringLiteral("durationMs"));
    if (!duration.isUndefined() && !duration.isNull())
        event.durationMs = json::requireInt(object, QStringLiteral("durationMs"));
    event.fingerprint = json::optionalString(object, QStringLiteral("fingerprint"));
    return event;
}

QList<FeedbackEvent> FeedbackEvent::listFromJson(const QJsonArray& array)
{
    QList<FeedbackEvent> events;
    for (const QJsonValue& value : array) {
        if (!value.isObject())
            throw json::JsonError("An event is not an object");
        events.append(fromJson(value.toObject()));
    }
    return events;
}

QJsonArray FeedbackEvent::listToJson(const QList<FeedbackEvent>& events)
{
    QJsonArray array;
    for (const FeedbackEvent& event : events)
        array.append(event.toJson());
    return array;
}

} // namespace qm
