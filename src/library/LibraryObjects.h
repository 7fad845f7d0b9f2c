// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/LibraryModule.h"
#include "resources/ResourcesModule.h"

#include <memory>
#include <mutex>

namespace qm {

class RegionalModelCatalog;

// Makes the library's long-lived objects, each handed what it works with, and
// owns them: the transcript store, and the search by meaning over the resource
// area's compute permit, with the sentence-embedding models installed through
// the model area's catalog (none without a catalog: words alone rank). Each is made when first asked for: the store starts
// its first load then, and the search opens its cache. The process keeps one
// set (`process()`), never destroyed: saves may still reach the store while
// the process exits.
class LibraryObjects {
public:
    explicit LibraryObjects(const ResourcesModule& resources, RegionalModelCatalog* catalog = nullptr);
    ~LibraryObjects();
    LibraryObjects(const LibraryObjects&) = delete;
    LibraryObjects& operator=(const LibraryObjects&) = delete;

    HistoryStore& history();
    SemanticSearch& search();
    LibraryModule module();

    static LibraryObjects& process();

private:
    ResourcesModule m_resources;
    RegionalModelCatalog* m_catalog;
    std::once_flag m_historyOnce, m_searchOnce;
    std::unique_ptr<HistoryStore> m_history;
    std::unique_ptr<SemanticSearch> m_search;
};

} // namespace qm
