// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/AssistantWiring.h"

#include "assistant/AssistantObjects.h"
#include "assistant/repository/AssistantRepository.h"
#include "research/repository/ResearchRepository.h"
#include "research/store/ResearchStore.h"

namespace qm {

AssistantModule wireAssistant(AppContext& /*context*/)
{
    // Over the research store of the application once it is wired.
    ResearchStore* research = ResearchStore::shared();
    AssistantObjects& objects = AssistantObjects::makeProcess({
        .chatFolder = {},
        .research = research,
        .researchOriginals = research ? &ResearchRepository::shared() : nullptr,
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
