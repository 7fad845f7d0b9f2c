// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/AssistantWiring.h"

#include "assistant/AssistantObjects.h"
#include "assistant/AssistantToolServicesWiring.h"
#include "assistant/repository/AssistantRepository.h"
#include "models/ModelsModule.h"

namespace qm {

AssistantModule wireAssistant(AppContext& context, const AssistantAreas& areas)
{
    AssistantObjects& objects = AssistantObjects::makeProcess({
        .chatFolder = {},
        .research = &areas.research.store,
        .researchOriginals = &areas.research.repository,
        .http = &areas.models.http,
    });
    // The objects are the process's; each wiring of the application hands
    // them the services of its own context.
    objects.toolServices().set(assistantToolServices(context, areas, objects), toolSettingsReader(areas.settings));
    const AssistantModule assistant = objects.module();
    // Nobody waits for this listing; a failure is met again by the first
    // listing the chat screen asks for.
    assistant.repository.perform<std::size_t>(
        [](AssistantRepository& repository) { return repository.listConversations().size(); }, nullptr,
        [](std::optional<std::size_t>, std::exception_ptr) {});
    return assistant;
}

} // namespace qm
