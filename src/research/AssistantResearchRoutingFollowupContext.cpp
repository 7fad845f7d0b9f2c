// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/AssistantResearchRouting.h"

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

// A plan that does not read is left out here: only the assistant's strict
// reading (followupContext in AssistantResearchRouting.cpp) cares for it.
std::optional<ResearchRequestPlan> planOf(const QJsonObject& object)
{
    const QJsonValue value = object.value(QLatin1StringView("acceptedPlan"));
    if (!value.isObject())
        return std::nullopt;
    try {
        return ResearchRequestPlan::fromJson(value.toObject());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

QJsonObject FollowupContext::toJson() const
{
    QJsonObject out{{"latestReply", latestReply}};
    const std::pair<const char*, const std::optional<QString>*> optionals[] = {
        {"originalQuestion", &originalQuestion}, {"previousReply", &previousReply},
        {"selectedMode", &selectedMode},         {"previousAnswer", &previousAnswer}};
    for (const auto& [key, value] : optionals) {
        if (*value)
            out.insert(QLatin1StringView(key), **value);
    }
    if (acceptedPlan)
        out.insert(QLatin1StringView("acceptedPlan"), acceptedPlan->toJson());
    return out;
}

FollowupContext FollowupContext::fromJson(const QJsonObject& object)
{
    return {textOf(object, "originalQuestion"), textOf(object, "previousReply"), planOf(object),
            textOf(object, "selectedMode"),     textOf(object, "previousAnswer"), json::requireString(object, "latestReply")};
}

} // namespace qm::AssistantResearchRouting
