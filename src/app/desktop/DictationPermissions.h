// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/desktop/MicrophoneReach.h"

#include <functional>

namespace qm {

// What global dictation needs of this desktop, as the first-run flow shows it:
// whether accessibility and the microphone are in place, the refreshes that
// read them again without asking the user, the openers of the desktop's
// settings and the restart that applies a change. Main thread only; a refresh
// may answer later, and every change of the flags calls the change handler.
class DictationPermissions {
public:
    virtual ~DictationPermissions() = default;

    virtual bool needsAccessibility() const = 0;
    // Assistive technologies (AT-SPI) are on: the accessibility grant the row
    // may claim. A desktop can paste without them (X11 posts keys itself),
    // so nothing missing is no grant; by default it counts as one.
    virtual bool assistiveTechnologiesEnabled() const { return !needsAccessibility(); }
    virtual bool needsMicrophone() const = 0;
    // Whether the sound server runs and offers a microphone; a desktop that
    // cannot tell answers `available`.
    virtual MicrophoneReach microphoneReach() const { return MicrophoneReach::available; }
    virtual bool needsRestartForPermissions() const = 0;
    // Whether a missing accessibility permission has a settings page this
    // process can open; when it has none the flow tells the user what to turn on.
    virtual bool canOpenAccessibilitySettings() const = 0;

    // Reads every permission again, without a prompt.
    virtual void refreshPermissionStatus() = 0;
    // Reads the microphone again (its grant and whether the sound server
    // offers one), asking the user when the desktop asks at all.
    virtual void refreshMicrophoneStatus() = 0;
    virtual void openAccessibilitySettings() = 0;
    virtual void openMicrophoneSettings() = 0;
    // Starts this application again once this process has ended, and ends it.
    virtual void relaunch() = 0;

    // Called on the main thread after any flag changed.
    virtual void setChangeHandler(std::function<void()> handler) = 0;
};

} // namespace qm
