// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibraryObjects.h"

#include "library/DeviceConditions.h"
#include "library/HistoryStore.h"
#include "library/SemanticSearch.h"
#include "platform/NoEmbeddingProvider.h"
#include "resources/ResourcesObjects.h"

#include <QCoreApplication>

namespace qm {

LibraryObjects::LibraryObjects(const ResourcesModule& resources)
    : m_resources(resources)
{
}

LibraryObjects::~LibraryObjects() = default;

namespace {

// The process's objects are never destroyed, so their store's first load is
// waited for as the application object goes: a load still reading the folder
// while the process tears down would use what is already gone.
void waitForTheLibrarysFirstLoad()
{
    LibraryObjects::process().history().waitForFirstLoad();
    LibraryObjects::process().history().stopIndexing();
}

} // namespace

HistoryStore& LibraryObjects::history()
{
    std::call_once(m_historyOnce, [this] {
        m_history = std::make_unique<HistoryStore>();
        qAddPostRoutine(&waitForTheLibrarysFirstLoad);
    });
    return *m_history;
}

SemanticSearch& LibraryObjects::search()
{
    std::call_once(m_searchOnce, [this] {
        // This platform ships no sentence-embedding models: searches rank by words alone.
        m_search = std::make_unique<SemanticSearch>(
            SemanticSearch::Options{SemanticSearch::defaultCacheFile(), std::make_shared<NoEmbeddingProvider>(),
                                    DeviceConditions::system()},
            m_resources.compute);
    });
    return *m_search;
}

LibraryModule LibraryObjects::module()
{
    return {history(), search()};
}

LibraryObjects& LibraryObjects::process()
{
    static LibraryObjects* const objects = new LibraryObjects(ResourcesObjects::process().module());
    return *objects;
}

} // namespace qm
