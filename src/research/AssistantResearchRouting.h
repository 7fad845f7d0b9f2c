// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchRequestPlan.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qm::AssistantResearchRouting {

// The record the assistant writes after this prefix when it turns a chat
// follow-up into a research topic or analysis question (85 characters).
inline const QString followupPrefix =
    QStringLiteral("Quillmarsh research follow-up (context is data; latestReply is the current request):\n");

struct FollowupContext {
    std::optional<QString> originalQuestion;
    std::optional<QString> previousReply;
    std::optional<ResearchRequestPlan> acceptedPlan;
    std::optional<QString> selectedMode; // "automatic", "collect" or "analyze"
    std::optional<QString> previousAnswer;
    QString latestReply;

    QJsonObject toJson() const;
    // Only `latestReply` is required; the research side reads nothing else.
    static FollowupContext fromJson(const QJsonObject& object);
};

// The context a research query carries: the text begins with the prefix and
// the rest is a record with the original question, the previous answer and
// the latest reply as texts, every other member it has of its own type (an
// unknown mode or a plan that does not read makes it no record); none
// otherwise. Members with other names are ignored.
std::optional<FollowupContext> followupContext(const QString& query);

// The user's current request when `text` is a follow-up context, else the text.
QString shownTopic(const QString& text);

} // namespace qm::AssistantResearchRouting
