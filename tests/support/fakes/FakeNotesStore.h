// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NotesStore.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// A flush that ends when the test calls `pendingFlush` with the outcome.
class FakeNotesStore final : public NotesStore, public CallRecorder {
public:
    explicit FakeNotesStore(std::shared_ptr<QStringList> journal = {}) : CallRecorder("notes", journal) {}
    std::function<void(bool)> pendingFlush;
    int unsaved = 0;
    int unsavedEditCount() const override { return unsaved; }

    void flushPendingEdits(std::function<void(bool saved)> done) override
    {
        record("flushPendingEdits");
        pendingFlush = std::move(done);
    }
};

} // namespace qm::test
