// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NotesStore.h"

#include <QPointer>

namespace qm {

class ResearchStore;

// The research store's pending passage edits, as the quit sequence reaches
// them. Main thread only.
class ResearchNotesStore final : public NotesStore {
public:
    explicit ResearchNotesStore(ResearchStore& store);
    // Saves through the store's flush; true once nothing is left unsaved.
    void flushPendingEdits(std::function<void(bool saved)> done) override;
    int unsavedEditCount() const override;

private:
    QPointer<ResearchStore> m_store;
};

} // namespace qm
