// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/AssistantWiring.h"

#include "assistant/repository/AssistantRepository.h"

namespace qm {

void wireAssistant(AppContext& /*context*/)
{
    // Nobody waits for this listing; a failure is met again by the first
    // listing the chat screen asks for.
    AssistantRepository::shared().perform<std::size_t>(
        [](AssistantRepository& repository) { return repository.listConversations().size(); }, nullptr,
        [](std::optional<std::size_t>, std::exception_ptr) {});
}

} // namespace qm
