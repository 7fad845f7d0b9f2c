// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibraryWiring.h"

#include "core/AppContext.h"
#include "library/HistoryStore.h"
#include "library/HistoryStoreTranscriptHistory.h"
#include "library/SemanticSearch.h"

namespace qm {

LibraryModule wireLibrary(AppContext& context)
{
    HistoryStore& history = HistoryStore::shared();
    context.history = std::make_shared<HistoryStoreTranscriptHistory>(history);
    return {history, SemanticSearch::shared()};
}

} // namespace qm
