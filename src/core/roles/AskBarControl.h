// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QString>

namespace qm {

// The Ask bar's controller, as the settings store, the start-up steps and the
// menu-bar item reach it. Main thread only.
class AskBarControl : public FeatureRole {
public:
    // Whether the controller is marked installed, and setting that mark (the
    // callers register the chord next with `reloadHotkey`).
    virtual bool isInstalled() = 0;
    virtual void setInstalled(bool installed) = 0;
    // Registers the chord of "hotkey.ask.key" / "hotkey.ask.mods" when
    // installed; false only when the system refused the chord (not installed,
    // or no chord named, counts as true).
    virtual bool reloadHotkey() = 0;
    // Unregisters the Ask bar's global chord hotkey.
    virtual void unregisterHotkey() = 0;
    // Shows the Ask panel; false when the "Ask is off" notice was shown
    // instead (the assistant is switched off).
    virtual bool showPanel() = 0;
    // Closes the Ask panel if one exists.
    virtual void closePanel() = 0;
    // Cancels the running answer and clears the question and answer.
    virtual void resetViewModel() = 0;
    // Whether the Ask bar paused the user's media for its answer, and clearing that mark.
    virtual bool pausedMedia() = 0;
    virtual void setPausedMedia(bool paused) = 0;
    // Shows the panel, puts `question` in it and submits it, as if the user had
    // typed it; false when the panel is not shown (the assistant is off).
    virtual bool askQuestion(const QString& question)
    {
        (void)question;
        return false;
    }
};

} // namespace qm
