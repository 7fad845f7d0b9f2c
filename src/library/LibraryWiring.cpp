// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibraryWiring.h"

#include "core/AppContext.h"
#include "library/HistoryStoreTranscriptHistory.h"
#include "library/LibraryObjects.h"

namespace qm {

// Takes the process-wide library module, calls for the embedding indexer without using what it
// returns, and gives the context a history over the module's store.
LibraryModule wireLibrary(AppContext& context)
{
    const LibraryModule library = LibraryObjects::process().module();
    LibraryObjects::process().embeddingIndexer();
    context.history = std::make_shared<HistoryStoreTranscriptHistory>(library.history);
    return library;
}

} // namespace qm
