// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibraryObjects.h"

#include "core/Localization.h"
#include "library/DeviceConditions.h"
#include "library/HistoryStore.h"
#include "library/InstalledEmbeddingModels.h"
#include "library/LibraryEmbeddingIndexer.h"
#include "library/LibrarySearchInput.h"
#include "library/LibraryVectors.h"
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

// The process's set, once made; a set made elsewhere (a test's) leaves the
// process's alone as the application object goes.
std::atomic<const LibraryObjects*> processObjects = nullptr;

// The process's objects are never destroyed, so their store's first load is
// waited for as the application object goes: a load still reading the folder
// while the process tears down would use what is already gone.
void waitForTheLibrarysFirstLoad()
{
    LibraryObjects::process().stopEmbeddingIndexer();
    LibraryObjects::process().history().waitForFirstLoad();
    LibraryObjects::process().history().stopIndexing();
}

} // namespace

HistoryStore& LibraryObjects::history()
{
    std::call_once(m_historyOnce, [this] {
        m_history = std::make_unique<HistoryStore>();
        if (this == processObjects.load())
            qAddPostRoutine(&waitForTheLibrarysFirstLoad);
    });
    return *m_history;
}

SemanticSearch& LibraryObjects::search()
{
    std::call_once(m_searchOnce, [this] {
        // The models come as packs the user installs; until one is, and for
        // the languages none serves, searches rank by words alone.
        m_embeddings =
            m_models ? InstalledEmbeddingModels::provider(m_models->catalog, SentenceEmbeddingModel::bundled())
                     : std::make_shared<NoEmbeddingProvider>();
        m_vectors = std::make_shared<LibraryVectors>(LibraryVectors::defaultFile());
        m_search = std::make_unique<SemanticSearch>(
            SemanticSearch::Options{SemanticSearch::defaultCacheFile(), m_embeddings, DeviceConditions::system(), m_vectors},
            m_resources.compute);
    });
    return *m_search;
}

LibraryEmbeddingIndexer& LibraryObjects::embeddingIndexer()
{
    std::call_once(m_indexerOnce, [this] {
        search();
        m_indexer = std::make_unique<LibraryEmbeddingIndexer>(
            LibraryEmbeddingIndexer::Options{m_vectors, m_embeddings, DeviceConditions::system()}, m_resources.compute);
        HistoryStore& store = history();
        // The items as the search sees them, handed over whenever the list
        // changes once loaded: sharing the texts, so cheap on the main thread.
        const auto handOver = [&store, indexer = m_indexer.get()] {
            if (store.isLoading())
                return;
            std::vector<LibrarySearchInput> inputs;
            inputs.reserve(store.items().size());
            for (const HistoryItem& item : store.items())
                inputs.push_back(LibrarySearchInput::of(item, store.directory()));
            indexer->setItems(std::move(inputs));
        };
        QObject::connect(&store, &HistoryStore::itemsChanged, &store, handOver);
        QObject::connect(&store, &HistoryStore::isLoadingChanged, &store, handOver);
        handOver();
        m_madeIndexer = m_indexer.get();
    });
    return *m_indexer;
}

void LibraryObjects::stopEmbeddingIndexer()
{
    if (m_indexer)
        m_indexer->stop();
}

SentenceEmbeddingPacks* LibraryObjects::embeddingPacks()
{
    std::call_once(m_packsOnce, [this] {
        // The one pack that serves the interface's language: the English model
        // for English, the multilingual one otherwise. Search uses every
        // bundled model that is installed either way.
        // An install wakes the indexer, which otherwise looks for the models
        // again only now and then.
        if (m_models)
            m_packs = std::make_unique<SentenceEmbeddingPacks>(
                m_models->catalog, m_models->installer, m_models->downloads,
                SentenceEmbeddingModel::offeredFor(SentenceEmbeddingModel::bundled(), interfaceLanguageCode()),
                [this] {
                    if (LibraryEmbeddingIndexer* indexer = m_madeIndexer.load())
                        indexer->wake();
                });
    });
    return m_packs.get();
}

LibraryModule LibraryObjects::module()
{
    return {history(), search(), embeddingPacks()};
}

LibraryObjects& LibraryObjects::process()
{
    static LibraryObjects* const objects = [] {
        auto* made = new LibraryObjects(ResourcesObjects::process().module(), ModelsObjects::process().module());
        processObjects = made;
        return made;
    }();
    return *objects;
}

} // namespace qm
