// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/chat/AssistantChatFailureText.h"

#include "assistant/agent/AgentFailureText.h"
#include "assistant/repository/AssistantRepositoryError.h"
#include "core/Localization.h"
#include "research/ResearchFailure.h"

namespace qm {

QString chatFailureText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AssistantRepositoryError& error) {
        return localized(QString::fromUtf8(AssistantRepositoryError::englishMessage(error.errorCase())));
    } catch (const ResearchFailure& error) {
        return error.localizedDescription();
    } catch (...) {
        return failureDescription(failure);
    }
}

} // namespace qm
