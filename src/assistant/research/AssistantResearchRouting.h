// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantConversation.h"
#include "research/AssistantResearchRouting.h"
#include "research/ResearchRequestPlan.h"

#include <QString>

#include <optional>

namespace qm::AssistantResearchRouting {

// The longest follow-up prompt, and the most of the previous answer it
// carries, in user-perceived characters.
inline constexpr qsizetype maximumPromptCharacters = 4000;
inline constexpr qsizetype maximumPreviousAnswerCharacters = 1000;
inline constexpr qsizetype previousAnswerShrinkStep = 100;

// The follow-up prompt of a chat reply to a research answer: the prefix and
// the context as compact JSON with sorted keys. The chain's first question is
// kept (or the question a plan restated), the answer is shortened to fit, and
// there is no prompt when the rest alone does not fit.
std::optional<QString> followupPrompt(const QString& question, const QString& answer,
                                      const std::optional<ResearchRequestPlan>& plan, const QString& latestReply,
                                      std::optional<AssistantResearchMode> mode);

// The context as the follow-up prompt writes it.
QString promptText(const FollowupContext& context);

} // namespace qm::AssistantResearchRouting
