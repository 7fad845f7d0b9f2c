// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QRect>
#include <QSize>

#include <optional>

class QWindow;

namespace qm {

// The application's window background (the opaque variant: this platform has
// no translucent window material).
inline QColor applicationWindowBackground()
{
    return QColor(11, 16, 32);
}

// The smallest size of the main window.
inline constexpr QSize mainWindowMinimumSize{1100, 620};

// The frame that fits `frame` into the screen's visible area `visible`: the
// size shrinks to the visible size but never below `minimum`, and the window
// moves inside the visible area; where it cannot fit it lines up with the
// right and top edges. Nothing when the frame needs no change.
std::optional<QRect> fittedWindowFrame(const QRect& frame, const QRect& visible,
                                       QSize minimum = mainWindowMinimumSize);

// Applies `fittedWindowFrame` to a window on its screen (or the primary
// screen); a full-screen window, or one without any screen, is left alone.
void fitWindowToVisibleScreen(QWindow* window);

// Whether a window is an ordinary application window: dialogs, sheets,
// panels, pop-ups, tool and frameless windows, and the toolkit's own helper
// windows are not.
bool isOrdinaryAppWindow(const QWindow* window);

// The chrome every ordinary window gets when it becomes active.
void applyKeyWindowChrome(QWindow* window);

// Registration of the main window and the adjustment that `WindowChromeKiller`
// makes: registers (when asked), keeps the window alive when closed, fits it
// into the screen and gives it the chrome.
void adjustWindow(QWindow* window, bool registersMainWindow);

// The registered main window, held weakly; null when none is registered or it
// has been destroyed.
QWindow* registeredMainWindow();

// Activates the application and brings the registered main window to the
// front, or else the first ordinary window. Main thread.
void bringMainWindowToFront();

} // namespace qm
