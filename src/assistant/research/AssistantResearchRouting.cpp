// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/research/AssistantResearchRouting.h"

#include "base/EnumRawValues.h"
#include "base/text/Graphemes.h"

#include <QJsonDocument>

namespace qm::AssistantResearchRouting {

namespace {

bool fits(const QString& prompt)
{
    return graphemeCount(prompt, maximumPromptCharacters + 1) <= maximumPromptCharacters;
}

// The text without its last `count` characters (empty when it has fewer).
QString withoutLastGraphemes(const QString& text, qsizetype count)
{
    const qsizetype total = graphemeCount(text);
    return total <= count ? QString() : leadingGraphemes(text, total - count);
}

} // namespace

QString promptText(const FollowupContext& context)
{
    // Qt's compact form sorts the keys, puts no space between tokens and
    // leaves "/" as it is: the form every reader of the prompt expects.
    return followupPrefix + QString::fromUtf8(QJsonDocument(context.toJson()).toJson(QJsonDocument::Compact));
}

std::optional<QString> followupPrompt(const QString& question, const QString& answer,
                                      const std::optional<ResearchRequestPlan>& plan, const QString& latestReply,
                                      std::optional<AssistantResearchMode> mode)
{
    const std::optional<FollowupContext> earlier = followupContext(question);
    FollowupContext context;
    if (plan && plan->resolvedQuestion)
        context.originalQuestion = *plan->resolvedQuestion;
    else if (earlier)
        context.originalQuestion = earlier->originalQuestion;
    else
        context.originalQuestion = question;
    if (earlier)
        context.previousReply = earlier->latestReply;
    context.acceptedPlan = plan;
    if (mode)
        context.selectedMode = enumRawValue(*mode, assistantResearchModeRawValues);
    context.latestReply = latestReply;
    context.previousAnswer = QString();

    QString prompt = promptText(context);
    if (!fits(prompt))
        return std::nullopt;
    const qsizetype room = maximumPromptCharacters - graphemeCount(prompt);
    context.previousAnswer = leadingGraphemes(answer, std::min(room, maximumPreviousAnswerCharacters));
    prompt = promptText(context);
    // JSON escaping can make the answer longer than its text.
    while (!fits(prompt) && !context.previousAnswer->isEmpty()) {
        context.previousAnswer = withoutLastGraphemes(*context.previousAnswer, previousAnswerShrinkStep);
        prompt = promptText(context);
    }
    return prompt;
}

} // namespace qm::AssistantResearchRouting
