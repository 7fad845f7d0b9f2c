// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/research/AssistantResearchWiring.h"

#include "assistant/research/AssistantResearchService.h"
#include "assistant/research/LiveResearchStoreOperations.h"
#include "research/store/ResearchStore.h"

#include <stdexcept>

namespace qm {

// Builds the adapter and the service once, in that order because the service keeps a reference to
// the adapter. Later calls return the same service.
AssistantResearchService& wireAssistantResearch(AppContext& /*context*/)
{
    ResearchStore* store = ResearchStore::shared();
    // Checked before the statics, so a call that throws here leaves both unbuilt.
    if (!store)
        throw std::logic_error("The research store is wired before the chat's research service.");
    static auto* operations = new LiveResearchStoreOperations(*store);
    static auto* service = new AssistantResearchService(*operations);
    AssistantResearchService::setShared(service);
    return *service;
}

} // namespace qm
