// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/store/ResearchNotesStore.h"

#include "research/store/ResearchEvidenceEditor.h"
#include "research/store/ResearchStore.h"

namespace qm {

ResearchNotesStore::ResearchNotesStore(ResearchStore& store) : m_store(&store) {}

void ResearchNotesStore::flushPendingEdits(std::function<void(bool saved)> done)
{
    if (!m_store) {
        done(true); // the store is gone, and its edits with it
        return;
    }
    m_store->evidence().flushEvidenceEdits(std::move(done));
}

int ResearchNotesStore::unsavedEditCount() const
{
    return m_store ? int(m_store->evidence().edits().size()) : 0;
}

} // namespace qm
