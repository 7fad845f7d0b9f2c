// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/AssistantResearchRouting.h"

#include "base/Json.h"
#include "base/JsonFields.h"

namespace qm::AssistantResearchRouting {

namespace {

bool isKnownMode(const QString& mode)
{
    return mode == u"automatic" || mode == u"collect" || mode == u"analyze";
}

} // namespace

std::optional<FollowupContext> followupContext(const QString& query)
{
    if (!query.startsWith(followupPrefix))
        return std::nullopt;
    try {
        const QJsonObject object = json::parseObject(query.mid(followupPrefix.size()).toUtf8());
        FollowupContext context;
        context.originalQuestion = json::requireString(object, "originalQuestion");
        context.previousAnswer = json::requireString(object, "previousAnswer");
        context.latestReply = json::requireString(object, "latestReply");
        const auto optionalText = [&](const char* key) -> std::optional<QString> {
            const QJsonValue value = object.value(QLatin1StringView(key));
            if (value.isUndefined())
                return std::nullopt;
            if (!value.isString())
                throw json::JsonError(std::string(key) + " is not a text");
            return value.toString();
        };
        context.previousReply = optionalText("previousReply");
        context.selectedMode = optionalText("selectedMode");
        if (context.selectedMode && !isKnownMode(*context.selectedMode))
            return std::nullopt;
        const QJsonValue plan = object.value(QLatin1StringView("acceptedPlan"));
        if (!plan.isUndefined()) {
            if (!plan.isObject())
                return std::nullopt;
            context.acceptedPlan = ResearchRequestPlan::fromJson(plan.toObject());
        }
        return context;
    } catch (const std::exception&) {
        return std::nullopt;
    }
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
