// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/AssistantObjects.h"

#include "assistant/chat/AssistantStore.h"
#include "assistant/repository/AssistantRepository.h"
#include "assistant/repository/ResearchRepositoryOriginals.h"
#include "assistant/research/LiveResearchStoreOperations.h"
#include "base/ThreadContract.h"
#include "services/sources/WebSearchService.h"

namespace qm {

namespace {

// The web search over `http` and the user's Brave key as the running turn
// took it.
std::unique_ptr<WebSearchService> makeWebSearch(const HttpClient* http, const LatestToolSettings& settings)
{
    if (!http)
        return nullptr;
    WebSearchService::Configuration configuration;
    configuration.braveKey = [&settings] { return settings.read().braveKey; };
    return std::make_unique<WebSearchService>(*http, std::move(configuration));
}

std::unique_ptr<AssistantRepository> makeRepository(const QString& folder)
{
    AssistantRepository::Options options;
    if (!folder.isEmpty())
        options.root = folder;
    return std::make_unique<AssistantRepository>(std::move(options));
}

} // namespace

AssistantObjects::AssistantObjects(Dependencies dependencies)
    : m_repository(makeRepository(dependencies.chatFolder))
    , m_webSearch(makeWebSearch(dependencies.http, m_toolSettings))
{
    if (dependencies.researchOriginals)
        m_originals = std::make_unique<ResearchRepositoryOriginals>(*dependencies.researchOriginals);
    if (!dependencies.research) {
        m_store = std::make_unique<AssistantStore>(*m_repository);
        return;
    }
    m_research = std::make_unique<LiveResearchStoreOperations>(*dependencies.research);
    m_store = std::make_unique<AssistantStore>(*m_repository, *m_research, m_originals.get());
}

// The store goes before the tools' services its turns run over, the research
// operations, the originals and the repository it works over.
AssistantObjects::~AssistantObjects() = default;

AssistantObjects& AssistantObjects::makeProcess(Dependencies dependencies)
{
    QM_EXPECT_MAIN_THREAD();
    static AssistantObjects* objects = new AssistantObjects(std::move(dependencies));
    return *objects;
}

} // namespace qm
