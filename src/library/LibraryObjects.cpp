// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibraryObjects.h"

#include "core/Localization.h"
#include "library/DeviceConditions.h"
#include "library/HistoryStore.h"
#include "library/InstalledEmbeddingModels.h"
#include "library/SemanticSearch.h"
#include "library/SentenceEmbeddingPacks.h"
#include "models/ModelsObjects.h"
#include "platform/NoEmbeddingProvider.h"
#include "resources/ResourcesObjects.h"

#include <QCoreApplication>

namespace qm {

LibraryObjects::LibraryObjects(const ResourcesModule& resources, std::optional<ModelsModule> models)
    : m_resources(resources), m_models(std::move(models))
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
        // The models come as packs the user installs; until one is, and for
        // the languages none serves, searches rank by words alone.
        std::shared_ptr<EmbeddingProvider> embeddings =
            m_models ? InstalledEmbeddingModels::provider(m_models->catalog, SentenceEmbeddingModel::bundled())
                     : std::make_shared<NoEmbeddingProvider>();
        m_search = std::make_unique<SemanticSearch>(
            SemanticSearch::Options{SemanticSearch::defaultCacheFile(), std::move(embeddings), DeviceConditions::system()},
            m_resources.compute);
    });
    return *m_search;
}

SentenceEmbeddingPacks* LibraryObjects::embeddingPacks()
{
    std::call_once(m_packsOnce, [this] {
        // The one pack that serves the interface's language: the English model
        // for English, the multilingual one otherwise. Search uses every
        // bundled model that is installed either way.
        if (m_models)
            m_packs = std::make_unique<SentenceEmbeddingPacks>(
                m_models->catalog, m_models->installer, m_models->downloads,
                SentenceEmbeddingModel::offeredFor(SentenceEmbeddingModel::bundled(), interfaceLanguageCode()));
    });
    return m_packs.get();
}

LibraryModule LibraryObjects::module()
{
    return {history(), search(), embeddingPacks()};
}

LibraryObjects& LibraryObjects::process()
{
    static LibraryObjects* const objects =
        new LibraryObjects(ResourcesObjects::process().module(), ModelsObjects::process().module());
    return *objects;
}

} // namespace qm
