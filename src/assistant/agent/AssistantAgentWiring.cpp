// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/agent/AssistantAgentWiring.h"

#include "assistant/AssistantModule.h"
#include "assistant/agent/AssistantActionLog.h"
#include "assistant/agent/AssistantAgentTools.h"
#include "assistant/prompt/AssistantContextPromptBuilding.h"
#include "core/AppContext.h"

namespace qm {

void wireAssistantAgent(AppContext& context, const AssistantModule& assistant)
{
    context.assistantPromptBuilding = std::make_shared<AssistantContextPromptBuilding>();
    // The assistant's objects live as long as the process.
    context.assistantTools = std::make_shared<AssistantAgentTools>(assistant.tools, &AssistantActionLog::shared);
}

} // namespace qm
