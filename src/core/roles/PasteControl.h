// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

namespace qm {

// How a paste request went, so the caller can tell the user.
enum class PasteResult {
    pasting,      // the text is on the clipboard and the paste keystroke follows
    notSupported, // this desktop takes no synthetic keystroke: the text stays on
                  // the clipboard for the user to paste
    nothing,      // nothing was done: an empty text, or no paste in this build
};

// Pasting into the application in front, as the menu-bar item reaches it.
class PasteControl : public FeatureRole {
public:
    virtual PasteResult pasteIntoFrontApp(const QString& text) = 0;
};

} // namespace qm
