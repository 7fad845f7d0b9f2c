// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/conversation/AssistantMessageRowState.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "llm/query/LLMQuery.h"

#include <cmath>

namespace qm {
namespace {

using Status = AssistantMessageStatus;

// Either trace marks a message as research, the original request or the dossier id, so a run that
// failed before it had a dossier still counts.
bool isFailedResearch(const AssistantMessage& message, bool isUser)
{
    return !isUser && message.status == Status::failed && (message.researchRequest || message.researchDossierID);
}

// True only for a finished collect-only run whose dossier is still there and completed. A request
// that leaves `analyzeAfterCollect` unset counts as collect-only.
bool showsResearchResult(const AssistantMessageRowState::Inputs& in, bool isUser)
{
    const AssistantMessage& message = in.message;
    return !isUser && message.status == Status::complete && message.researchRequest
           && message.researchRequest->kind == AssistantResearchRequest::Kind::collect
           && !message.researchRequest->analyzeAfterCollect.value_or(false) && in.savedResearch
           && in.savedResearch->status == ResearchRunStatus::completed;
}

// A research run's streamed text that only repeats its progress line.
bool repeatsProgress(const AssistantMessageRowState::Inputs& in, bool isUser)
{
    // Both sides are trimmed, so a trailing newline in the streamed text does not defeat the
    // match. Without this check the same line would appear twice, as body and as progress.
    return !isUser && in.message.status == Status::generating && in.researchProgress
           && in.message.text.trimmed() == in.researchProgress->trimmed();
}

// The order of the tests matters. The research result comes first because it needs no display
// text, and an empty text would otherwise end in `none`. A message with a dossier id becomes a
// `researchAnswer` even when `savedResearch` is empty.
AssistantMessageRowState::Body bodyOf(const AssistantMessageRowState::Inputs& in, bool isUser)
{
    using Body = AssistantMessageRowState::Body;
    if (showsResearchResult(in, isUser))
        return Body::researchResult;
    if (repeatsProgress(in, isUser) || in.displayText.isEmpty())
        return Body::none;
    if (isUser || !in.message.researchDossierID)
        return Body::styledText;
    return Body::researchAnswer;
}

// A non-empty research line wins even after text has begun to stream. The thinking line needs an
// empty message text, so an ordinary answer loses it with its first characters.
void setProgress(AssistantMessageRowState& row, const AssistantMessageRowState::Inputs& in)
{
    if (in.message.status != Status::generating)
        return;
    if (in.researchProgress && !in.researchProgress->isEmpty()) {
        row.progress = AssistantMessageRowState::Progress::research;
        row.progressText = *in.researchProgress;
    } else if (in.message.text.isEmpty()) {
        row.progress = AssistantMessageRowState::Progress::thinking;
        row.progressText =
            AssistantMessageRowState::thinkingText(in.languageModelDownloading, in.languageModelFraction);
    }
}

} // namespace

// The percent is clamped before rounding down: 0.999 gives 99, and 1.2 gives 100.
QString AssistantMessageRowState::thinkingText(bool languageModelDownloading, const std::optional<double>& fraction)
{
    if (!languageModelDownloading)
        return localized(u"Thinking locally…"_qs);
    if (!fraction)
        return localized(u"Downloading the language model…"_qs);
    // Truncated, so 99.9 % never reads as done.
    const int percent = int(std::floor(std::clamp(*fraction, 0.0, 1.0) * 100.0));
    return formatPlaceholders(localized(u"Downloading the language model… %d%%"_qs), {QString::number(percent)});
}

AssistantMessageRowState AssistantMessageRowState::of(const Inputs& in)
{
    const AssistantMessage& message = in.message;
    const bool isUser = message.role == AssistantMessageRole::user;
    AssistantMessageRowState row;
    row.showsReasoning = message.reasoning && !message.reasoning->isEmpty();
    row.body = bodyOf(in, isUser);
    setProgress(row, in);
    // Citations checked under a different validation version stay hidden, as do an absent and an
    // empty list.
    row.showsCitations =
        !isUser && message.citationValidationVersion == LLMQuery::citationValidationVersion && message.citations && !message.citations->empty();
    row.showsAttachments = !message.attachmentIDs.empty();
    // An interrupted message needs no error text for its status line, but a failed one does.
    row.showsStatusLine = message.status == Status::interrupted
                          || (message.status == Status::failed && message.errorMessage.has_value());
    // An ordinary failed answer that kept some text still has its action bar; failed research does
    // not.
    row.showsActionBar = !isUser && message.status != Status::generating && !message.text.isEmpty()
                         && !isFailedResearch(message, isUser);
    row.showsSavedResearchLink = !isUser && message.researchDossierID.has_value();
    row.showsActionsMenu = message.status != Status::generating;
    return row;
}

} // namespace qm
