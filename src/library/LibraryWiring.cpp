// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibraryWiring.h"

#include "core/AppContext.h"
#include "library/HistoryStore.h"
#include "library/HistoryStoreTranscriptHistory.h"

namespace qm {

void wireLibrary(AppContext& context)
{
    context.history = std::make_shared<HistoryStoreTranscriptHistory>(HistoryStore::shared());
}

} // namespace qm
