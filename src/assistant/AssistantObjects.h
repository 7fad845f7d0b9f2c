// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantModule.h"
#include "assistant/tools/AssistantToolServicesBinding.h"
#include "assistant/tools/LatestToolSettings.h"

#include <QString>

#include <memory>

namespace qm {

class HttpClient;
class ResearchOriginalStore;
class ResearchRepository;
class ResearchStore;
class ResearchStoreOperations;
class WebSearchService;

// Makes the assistant area's long-lived objects, each handed what it works
// with, and owns them: the chat repository in its folder and the chat store
// over it, whose research material and research answers go through the
// given research store, and whose attachments that become research sources
// keep their originals in the given research repository. They also own what
// the tools run over: the record the root hands them, the web search over
// the given client and the settings a turn took for both. Main thread. The
// process keeps one (`makeProcess`), never destroyed: the repository's queue
// may still write at exit (an answer's last checkpoint).
class AssistantObjects {
public:
    struct Dependencies {
        QString chatFolder;                              // empty: the repository's default folder
        ResearchStore* research = nullptr;               // none: the chat has no research material
        ResearchRepository* researchOriginals = nullptr; // none: such attachments are refused
        const HttpClient* http = nullptr;                // none: the tools have no web search
    };

    explicit AssistantObjects(Dependencies dependencies);
    ~AssistantObjects();
    AssistantObjects(const AssistantObjects&) = delete;
    AssistantObjects& operator=(const AssistantObjects&) = delete;

    AssistantRepository& repository() { return *m_repository; }
    AssistantStore& store() { return *m_store; }
    AssistantModule module() { return {*m_repository, *m_store, m_toolServices}; }
    // The services the tools run over, as the root hands them in.
    AssistantToolServicesBinding& toolServices() { return m_toolServices; }
    // The settings the web search and deep research read on a run's thread.
    const LatestToolSettings& toolSettings() const { return m_toolSettings; }
    // None without a client.
    const WebSearchService* webSearch() const { return m_webSearch.get(); }

    // Makes the process's objects over `dependencies` unless they exist
    // already, and returns them. Main thread.
    static AssistantObjects& makeProcess(Dependencies dependencies);

private:
    std::unique_ptr<AssistantRepository> m_repository;
    std::unique_ptr<ResearchStoreOperations> m_research;
    std::unique_ptr<ResearchOriginalStore> m_originals;
    LatestToolSettings m_toolSettings;
    std::unique_ptr<WebSearchService> m_webSearch;
    AssistantToolServicesBinding m_toolServices{m_toolSettings};
    std::unique_ptr<AssistantStore> m_store;
};

} // namespace qm
