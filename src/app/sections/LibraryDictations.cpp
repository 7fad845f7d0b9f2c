// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/LibraryDictations.h"

#include "library/HistoryStore.h"

#include <algorithm>

namespace qm {

int LibraryDictations::dictationCount() const
{
    const auto& items = m_store.items();
    return static_cast<int>(
        std::count_if(items.begin(), items.end(), [](const HistoryItem& item) { return item.sourceType == HistorySource::dictation; }));
}

void LibraryDictations::purgeDictations()
{
    m_store.purgeDictations(true);
}

} // namespace qm
