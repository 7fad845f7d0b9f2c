// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <functional>

namespace qm {

// The research workspace's notes, as the quit sequence reaches them.
class NotesStore : public FeatureRole {
public:
    // Saves the pending note edits; calls `done` once, from any thread, with true
    // when they are saved or nothing was pending, false when saving failed.
    virtual void flushPendingEdits(std::function<void(bool saved)> done) = 0;
    // How many edits are not saved yet (the quit sequence logs the number it
    // gives up on). Main thread.
    virtual int unsavedEditCount() const = 0;
};

} // namespace qm
