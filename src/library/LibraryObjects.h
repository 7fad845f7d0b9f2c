// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/LibraryModule.h"
#include "models/ModelsModule.h"
#include "resources/ResourcesModule.h"

#include <memory>
#include <mutex>
#include <optional>

namespace qm {

// Makes the library's long-lived objects, each handed what it works with, and
// owns them: the transcript store, and the search by meaning over the resource
// area's compute permit, with the sentence-embedding models installed through
// the model area's catalog, and those models' packs (neither without the
// model area: words alone rank). Each is made when first asked for: the store starts
// its first load then, and the search opens its cache. The process keeps one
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
    // None without the model area.
    SentenceEmbeddingPacks* embeddingPacks();
    LibraryModule module();

    static LibraryObjects& process();

private:
    ResourcesModule m_resources;
    std::optional<ModelsModule> m_models;
    std::once_flag m_historyOnce, m_searchOnce, m_packsOnce;
    std::unique_ptr<HistoryStore> m_history;
    std::unique_ptr<SemanticSearch> m_search;
    std::unique_ptr<SentenceEmbeddingPacks> m_packs;
};

} // namespace qm
