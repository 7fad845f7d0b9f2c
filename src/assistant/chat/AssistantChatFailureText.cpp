// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/chat/AssistantChatFailureText.h"

#include "assistant/agent/AgentFailureText.h"
#include "assistant/repository/AssistantRepositoryError.h"
#include "core/Localization.h"
#include "core/UserFacingErrorText.h"
#include "core/settings/SettingsKeys.h"
#include "llm/CarriedFailureCause.h"
#include "research/ResearchFailure.h"
#include "resources/LocalResourceCoordinatorError.h"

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

// The cause a research failure carries (the research store's, kept from the
// failure it reported), else the one the engine's error carries or, for an
// error told in words only, the one its description names, read here once.
std::optional<FailureCause> carriedCause(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ResearchFailure& error) {
        if (error.failureCause())
            return error.failureCause();
    } catch (...) {
    }
    return carriedFailureCause(failure, describedFailure(failure));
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
