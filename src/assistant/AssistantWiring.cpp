// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/AssistantWiring.h"

#include "assistant/AssistantObjects.h"
#include "assistant/repository/AssistantRepository.h"

namespace qm {

AssistantModule wireAssistant(AppContext& /*context*/, const ResearchModule& research)
{
    AssistantObjects& objects = AssistantObjects::makeProcess({
        .chatFolder = {},
        .research = &research.store,
        .researchOriginals = &research.repository,
    });
    const AssistantModule assistant = objects.module();
    // Nobody waits for this listing; a failure is met again by the first
    // listing the chat screen asks for.
    assistant.repository.perform<std::size_t>(
        [](AssistantRepository& repository) { return repository.listConversations().size(); }, nullptr,
        [](std::optional<std::size_t>, std::exception_ptr) {});
    return assistant;
}

} // namespace qm
