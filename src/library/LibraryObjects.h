// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/LibraryModule.h"
#include "models/ModelsModule.h"
#include "resources/ResourcesModule.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace qm {

class EmbeddingProvider;
class LibraryEmbeddingIndexer;
class LibraryVectors;

// Makes the library's long-lived objects, each handed what it works with, and
// owns them: the transcript store, and the search by meaning over the resource
// area's compute permit, with the sentence-embedding models installed through
// the model area's catalog, and those models' packs (neither without the
// model area: words alone rank), and the indexer that embeds the store's
// items ahead of the searches into the vectors the search reads. Each is made
// when first asked for: the store starts its first load then, the search opens
// its cache, and the indexer follows the store's items from then on. The process keeps one
// set (`process()`), never destroyed: saves may still reach the store while
// the process exits.
class LibraryObjects {
public:
    explicit LibraryObjects(const ResourcesModule& resources, std::optional<ModelsModule> models = std::nullopt);
    ~LibraryObjects();
    LibraryObjects(const LibraryObjects&) = delete;
    LibraryObjects& operator=(const LibraryObjects&) = delete;

    HistoryStore& history();
    SemanticSearch& search();
    // Made on the main thread, with the store; it is stopped as the
    // application object goes.
    LibraryEmbeddingIndexer& embeddingIndexer();
    // Ends the indexer's work, when it was made (main thread, as the process ends).
    void stopEmbeddingIndexer();
    // None without the model area.
    SentenceEmbeddingPacks* embeddingPacks();
    LibraryModule module();

    static LibraryObjects& process();

private:
    ResourcesModule m_resources;
    std::optional<ModelsModule> m_models;
    std::once_flag m_historyOnce, m_searchOnce, m_packsOnce, m_indexerOnce;
    std::unique_ptr<HistoryStore> m_history;
    std::unique_ptr<SemanticSearch> m_search;
    std::shared_ptr<EmbeddingProvider> m_embeddings;
    std::shared_ptr<LibraryVectors> m_vectors;
    std::unique_ptr<LibraryEmbeddingIndexer> m_indexer;
    // The indexer once made, for the packs' installs on worker threads.
    std::atomic<LibraryEmbeddingIndexer*> m_madeIndexer = nullptr;
    std::unique_ptr<SentenceEmbeddingPacks> m_packs;
};

} // namespace qm
