// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/chat/AssistantChatWiring.h"

#include "assistant/chat/AssistantStore.h"
#include "core/AppContext.h"

namespace qm {

void wireAssistantChat(AppContext& context, std::shared_ptr<AnswerSaveDialog> saveDialog,
                       std::function<std::optional<FeedbackErrorCode>(const std::exception_ptr&)> failureCode)
{
    const std::shared_ptr<AssistantStore> store = AssistantStore::sharedPointer();
    store->setReadAloud(context.readAloud);
    store->setAnswerSaveDialog(std::move(saveDialog));
    // Product health is wired after the chat: read it at each report.
    store->setResearchFailureReports([&context] { return context.productHealth; }, std::move(failureCode));
    context.assistantChat = store;
}

} // namespace qm
