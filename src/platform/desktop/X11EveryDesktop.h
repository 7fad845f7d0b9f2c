// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWindow;

namespace qm {

// Asks an X11 window manager to show `window` on every virtual desktop
// (_NET_WM_DESKTOP = 0xFFFFFFFF). Creates the native window when it does not
// exist yet; must run before the window is first shown. Does nothing on any
// other windowing system (Wayland has no such request), so there the window
// stays on the desktop it was opened on.
void showOnEveryDesktop(QWindow& window);

} // namespace qm
