// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/chat/AssistantChatWiring.h"

#include "assistant/chat/AssistantStore.h"
#include "core/AppContext.h"

namespace qm {

void wireAssistantChat(AppContext& context, std::shared_ptr<AnswerSaveDialog> saveDialog)
{
    const std::shared_ptr<AssistantStore> store = AssistantStore::sharedPointer();
    store->setReadAloud(context.readAloud);
    store->setAnswerSaveDialog(std::move(saveDialog));
    context.assistantChat = store;
}

} // namespace qm
