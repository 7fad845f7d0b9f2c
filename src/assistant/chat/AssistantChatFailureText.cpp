// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/chat/AssistantChatFailureText.h"

#include "assistant/agent/AgentFailureText.h"
#include "assistant/repository/AssistantRepositoryError.h"
#include "core/Localization.h"
#include "core/UserFacingErrorText.h"
#include "core/settings/SettingsKeys.h"
#include "llm/MLXError.h"
#include "research/ResearchFailure.h"
#include "resources/LocalResourceCoordinatorError.h"
#include "services/media/UserMessageError.h"

#include <array>

namespace qm {

namespace {

// Words of a failure that speaks of a model family or its runtime.
constexpr std::array<const char16_t*, 9> modelAttentionWords{
    u"qwen", u"gemma", u"whisper", u"gigaam", u"supertonic", u"mlx", u"hugging face", u"huggingface", u"safetensors"};

QString describedFailure(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AssistantRepositoryError& error) {
        return localized(QString::fromUtf8(AssistantRepositoryError::englishMessage(error.errorCase())));
    } catch (const LocalResourceCoordinatorError& error) {
        return error.userMessage();
    } catch (const ResearchFailure& error) {
        return error.localizedDescription();
    } catch (...) {
        return failureDescription(failure);
    }
}

// The cause the error carries; for an error that tells it only in words (a
// library's, a server's), the cause those words name, read here once.
std::optional<FailureCause> carriedCause(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const MLXError& error) {
        if (error.failureCause())
            return error.failureCause();
    } catch (const UserMessageError& error) {
        if (error.failureCause())
            return error.failureCause();
    } catch (...) {
    }
    return failureCauseIn(describedFailure(failure));
}

} // namespace

CausedFailure chatFailure(const std::exception_ptr& failure)
{
    return {chatFailureText(failure), carriedCause(failure)};
}

QString chatFailureText(const std::exception_ptr& failure)
{
    const QString description = describedFailure(failure);
    if (SettingsKeys::showModelNames.read())
        return description;
    // A known cause (the model not downloaded) keeps its own sentence and action.
    if (const std::optional<FailureCause> cause = carriedCause(failure))
        return failureCauseText(*cause);
    const QString lowered = description.toLower();
    for (const char16_t* word : modelAttentionWords)
        if (lowered.contains(QStringView(word)))
            return localized(QStringLiteral("Local AI needs attention. Open Models & Quality to repair it."));
    return description;
}

} // namespace qm
