// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

namespace qm {

// Pasting into the application in front, as the menu-bar item reaches it.
class PasteControl : public FeatureRole {
public:
    virtual void pasteIntoFrontApp(const QString& text) = 0;
};

} // namespace qm
