// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/statistics/ResearchRequestPlanner.h"

#include "base/CancellationError.h"
#include "base/Json.h"
#include "base/text/Graphemes.h"
#include "research/AssistantResearchRouting.h"
#include "research/ResearchCoding.h"
#include "research/ResearchFailure.h"
#include "research/ResearchText.h"

namespace qm::ResearchRequestPlanner {

namespace {

using Plan = ResearchRequestPlan;

// A reply that passed, or why it did not: the text handed back to the model.
struct Checked {
    // Set when the reply passed, with problem left empty; otherwise problem says what the model
    // has to correct.
    std::optional<Plan> plan;
    QString problem;
};

// The prefix alone is not enough: the rest must also parse as a follow-up context. The parsed
// value is dropped, since only its validity matters here.
bool isFollowup(const QString& request)
{
    if (!request.startsWith(AssistantResearchRouting::followupPrefix))
        return false;
    try {
        AssistantResearchRouting::FollowupContext::fromJson(
            json::parseObject(request.mid(AssistantResearchRouting::followupPrefix.size()).toUtf8()));
        return true;
    } catch (const json::JsonError&) {
        return false; // not a follow-up record: the rule does not apply
    }
}

// Only these three operations need the question restated; a count, for example, passes without it.
bool needsRestatedQuestion(const Plan& plan)
{
    return (plan.operation == Plan::Operation::answer || plan.operation == Plan::Operation::collect
            || plan.operation == Plan::Operation::analyze)
           && !plan.resolvedQuestion;
}

// Turns a rejected reply into a problem text, so plan() can ask again instead of failing.
// Exceptions of other types pass through to the caller.
Checked check(const QString& reply, const QString& request, const std::vector<ResearchSource>& sources,
              bool hasSavedPassages)
{
    try {
        Plan plan = decodeReply(reply, sources, hasSavedPassages);
        // The field test comes first, so the request is parsed only when the restated question is
        // missing. Throwing here sends this case through the same catch as a reply that fails to
        // decode.
        if (needsRestatedQuestion(plan) && isFollowup(request))
            throw InvalidPlan(QStringLiteral("A conversational semantic task requires resolvedQuestion: the current "
                                             "standalone task, not an answer"));
        return {std::move(plan), {}};
    } catch (const InvalidPlan& invalid) {
        return {std::nullopt, invalid.problem()};
    } catch (const json::JsonError& error) {
        return {std::nullopt, QString::fromUtf8(error.what())};
    }
}

// Packs the reply and the problem as JSON, which keeps their quotes and line breaks apart from the
// instruction before them. The reply is cut to its leading graphemes, so a long one cannot swell
// the message.
QString repairData(const QString& reply, const QString& problem)
{
    const QJsonObject data{{"rejectedResponse", leadingGraphemes(reply, rejectedReplyCharacters)},
                           {"validationProblem", problem}};
    return QString::fromUtf8(researchcoding::compactText(data));
}

Plan singleTermCount(const QString& term)
{
    Plan plan;
    plan.operation = Plan::Operation::count;
    plan.terms = {term};
    return plan;
}

} // namespace

// Tries the local route first: a simple count of one term is planned without calling the model.
// Otherwise the model gets one attempt and one repair, so complete runs at most twice before the
// planning failure is thrown.
ResearchRequestPlan plan(const QString& request, const std::vector<ResearchSource>& sources, bool hasSavedPassages,
                         const Complete& complete, std::stop_token stop)
{
    throwIfCancelled(stop);
    const QString trimmed = trimmedText(request);
    // Counting up to one above the maximum is enough to tell a text that just fits from one that
    // is too long.
    if (trimmed.isEmpty() || graphemeCount(trimmed, maximumRequestCharacters + 1) > maximumRequestCharacters)
        throw ResearchFailure(QString::fromUtf8(emptyRequestMessage));
    if (const std::optional<QString> term = countTerm(trimmed))
        return singleTermCount(*term);

    const QString message = buildUserMessage(trimmed, sources, hasSavedPassages);
    const QString first = complete(systemPrompt(), message, stop);
    // Checked again after the model call, so a request cancelled meanwhile ends as cancelled and
    // its reply is not judged.
    throwIfCancelled(stop);
    Checked checked = check(first, trimmed, sources, hasSavedPassages);
    if (checked.plan)
        return *checked.plan;

    // The original message is repeated in full, because the call passes only the system prompt and
    // this one message; the instruction and the rejected reply follow it.
    const QString repaired =
        complete(systemPrompt(), message + QString::fromUtf8(repairInstruction) + repairData(first, checked.problem),
                 stop);
    throwIfCancelled(stop);
    checked = check(repaired, trimmed, sources, hasSavedPassages);
    if (checked.plan)
        return *checked.plan;
    // Reached when the repaired reply is rejected as well; its problem text is dropped and the
    // general planning message is thrown.
    throw ResearchFailure(QString::fromUtf8(planningFailedMessage));
}

} // namespace qm::ResearchRequestPlanner
