// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// What the runtime activation asks of the application object itself: its
// update checker and its menu-bar item. Main thread only.
class ActivationHost {
public:
    virtual ~ActivationHost() = default;
    // The update checker's `activate`.
    virtual void activateUpdater() = 0;
    // Whether the application delegate holds a menu-bar item, and creating one
    // (set up with the dictation controller) for it to keep.
    virtual bool hasMenuBar() const = 0;
    virtual void installMenuBar() = 0;
};

} // namespace qm
