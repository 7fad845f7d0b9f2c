// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NotesStore.h"
#include "core/roles/NullRole.h"

namespace qm {

// No notes: nothing is pending.
class NullNotesStore final : public NullRole<NotesStore> {
public:
    NullNotesStore() : NullRole(QStringLiteral("Research notes")) {}
    void flushPendingEdits(std::function<void(bool saved)> done) override
    {
        noteUse();
        // Called before this method returns; true covers the case where nothing was pending, and
        // false would tell the quit sequence that saving failed.
        done(true);
    }
    int unsavedEditCount() const override { return 0; }
};

} // namespace qm
