// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/chat/AssistantChatWiring.h"

#include "assistant/chat/AssistantStore.h"
#include "core/AppContext.h"

namespace qm {

void wireAssistantChat(AppContext& context)
{
    context.assistantChat = AssistantStore::sharedPointer();
}

} // namespace qm
