// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/AssistantResearchRouting.h"

#include "base/Json.h"
#include "base/JsonFields.h"

namespace qm::AssistantResearchRouting {

namespace {

// The other members are the assistant's; a value of another shape does not
// make the record unreadable here.
std::optional<QString> textOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1StringView(key));
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

} // namespace

QJsonObject FollowupContext::toJson() const
{
    QJsonObject out{{"latestReply", latestReply}};
    const std::pair<const char*, const std::optional<QString>*> optionals[] = {
        {"originalQuestion", &originalQuestion}, {"previousReply", &previousReply}, {"acceptedPlan", &acceptedPlan},
        {"selectedMode", &selectedMode},         {"previousAnswer", &previousAnswer}};
    for (const auto& [key, value] : optionals) {
        if (*value)
            out.insert(QLatin1StringView(key), **value);
    }
    return out;
}

FollowupContext FollowupContext::fromJson(const QJsonObject& object)
{
    return {textOf(object, "originalQuestion"), textOf(object, "previousReply"), textOf(object, "acceptedPlan"),
            textOf(object, "selectedMode"),     textOf(object, "previousAnswer"), json::requireString(object, "latestReply")};
}

QString shownTopic(const QString& text)
{
    if (!text.startsWith(followupPrefix))
        return text;
    try {
        return FollowupContext::fromJson(json::parseObject(text.mid(followupPrefix.size()).toUtf8())).latestReply;
    } catch (const json::JsonError&) {
        return text;
    }
}

} // namespace qm::AssistantResearchRouting
