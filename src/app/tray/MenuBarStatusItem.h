// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/tray/MenuBarController.h"

namespace qm {

// The drawn status item of `MenuBarController`: the tray icon with its menu
// on the desktop, or a recording double in tests.
class MenuBarStatusItem {
public:
    virtual ~MenuBarStatusItem() = default;

    // Shows the symbol in its tint, with the tooltip.
    virtual void setAppearance(const MenuBarController::Appearance& appearance) = 0;
};

} // namespace qm
