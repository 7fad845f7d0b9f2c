// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/tray/MenuBarController.h"

#include <QIcon>

namespace qm {

// Draws a status-item symbol (named as the menu-bar item names them, e.g.
// "waveform.badge.mic") in its tint from the icon font the application ships
// with. A template image is drawn in a light neutral colour that reads on the
// dark panels of the common desktops.
QIcon menuBarIcon(const QString& symbol, MenuBarController::Tint tint);

} // namespace qm
