// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/agent/AssistantAgentWiring.h"

#include "assistant/agent/AssistantActionLog.h"
#include "assistant/agent/AssistantAgentTools.h"
#include "assistant/prompt/AssistantContextPromptBuilding.h"
#include "core/AppContext.h"

namespace qm {

void wireAssistantAgent(AppContext& context)
{
    context.assistantPromptBuilding = std::make_shared<AssistantContextPromptBuilding>();
    // The context outlives the tools; the services are read when they are bound.
    AssistantAgentTools::Services services;
    services.transcription = [&context] { return context.transcription; };
    services.dictation = [&context] { return context.dictation; };
    context.assistantTools = std::make_shared<AssistantAgentTools>(std::move(services), &AssistantActionLog::shared);
}

} // namespace qm
