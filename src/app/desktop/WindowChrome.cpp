// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/WindowChrome.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace qm {

namespace {

// The one slot behind registration and lookup. The weak pointer turns null by itself when the
// window is destroyed, so no caller has to unregister it.
QPointer<QWindow>& mainWindowSlot()
{
    static QPointer<QWindow> window;
    return window;
}

void applyBackground(QWindow* window)
{
    // Only a Quick window has a colour to set; another kind is left as it is.
    if (auto* quickWindow = qobject_cast<QQuickWindow*>(window)) {
        if (quickWindow->color() != applicationWindowBackground())
            quickWindow->setColor(applicationWindowBackground());
    }
}

} // namespace

// Example: a frame at (50, 40) of 1200x700, a visible area at (0, 0) of 1000x600 and a minimum of
// 1100x620 give a size of 1100x620. The right edge moves x to -100; the bottom edge moves y to
// -20, which the top edge then raises to 0.
std::optional<QRect> fittedWindowFrame(const QRect& frame, const QRect& visible, QSize minimum)
{
    const int widthLimit = std::max(visible.width(), minimum.width());
    const int heightLimit = std::max(visible.height(), minimum.height());
    // Only ever shrinks: a frame already smaller than the minimum keeps its size.
    const int width = std::min(frame.width(), widthLimit);
    const int height = std::min(frame.height(), heightLimit);

    // Horizontally the right edge wins where the window cannot fit.
    int x = std::max(frame.x(), visible.x());
    // Adds position and width because `QRect::right()` lies one pixel short of the real edge.
    if (x + width > visible.x() + visible.width())
        x = visible.x() + visible.width() - width;
    // Vertically the top edge wins: a window taller than the visible area
    // keeps its title bar on screen.
    int y = frame.y();
    if (y + height > visible.y() + visible.height())
        y = visible.y() + visible.height() - height;
    // Must follow the bottom-edge step, since the later of the two wins when both cannot hold.
    y = std::max(y, visible.y());

    const QRect fitted(x, y, width, height);
    if (fitted == frame)
        return std::nullopt;
    return fitted;
}

void fitWindowToVisibleScreen(QWindow* window)
{
    if (window == nullptr || (window->windowStates() & Qt::WindowFullScreen))
        return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    // `geometry()` leaves out the title bar and borders, which have to fit on the screen too. So
    // the margins are added to the frame and to the minimum, then taken off again for
    // `setGeometry`.
    const QMargins margins = window->frameMargins();
    const QRect frame = window->geometry().marginsAdded(margins);
    const QSize minimum(mainWindowMinimumSize.width() + margins.left() + margins.right(),
                        mainWindowMinimumSize.height() + margins.top() + margins.bottom());
    if (const auto fitted = fittedWindowFrame(frame, screen->availableGeometry(), minimum))
        window->setGeometry(fitted->marginsRemoved(margins));
}

bool isOrdinaryAppWindow(const QWindow* window)
{
    if (window == nullptr || window->transientParent() != nullptr)
        return false;
    const Qt::WindowType type = window->type();
    // Compared as whole values: dialogs, pop-ups and tool windows also contain the `Qt::Window`
    // bit, so a bit test would let them through.
    if (type != Qt::Window && type != Qt::Widget)
        return false;
    const Qt::WindowFlags flags = window->flags();
    if (flags & (Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint))
        return false;
    // The toolkit's own helper windows (the tray icon's, for one) are not ours.
    const QString name = window->objectName();
    return !name.startsWith(QLatin1String("QSystemTray")) && !name.startsWith(QLatin1String("_q_"));
}

void applyKeyWindowChrome(QWindow* window)
{
    if (!isOrdinaryAppWindow(window))
        return;
    applyBackground(window);
}

void adjustWindow(QWindow* window, bool registersMainWindow)
{
    if (!isOrdinaryAppWindow(window))
        return;
    if (registersMainWindow) {
        // A later registration replaces the earlier one.
        mainWindowSlot() = window;
        fitWindowToVisibleScreen(window);
    }
    applyBackground(window);
}

QWindow* registeredMainWindow()
{
    return mainWindowSlot().data();
}

void bringMainWindowToFront()
{
    QWindow* target = registeredMainWindow();
    // The fallback also considers hidden windows, which `show()` below then opens.
    if (target == nullptr) {
        const auto windows = QGuiApplication::topLevelWindows();
        const auto found = std::ranges::find_if(windows, [](QWindow* w) { return isOrdinaryAppWindow(w); });
        if (found == windows.end())
            return;
        target = *found;
    }
    // Clears only the minimized bit, so a window that was also maximized comes back maximized.
    if (target->windowStates() & Qt::WindowMinimized)
        target->setWindowStates(target->windowStates() & ~Qt::WindowMinimized);
    target->show();
    target->raise();
    target->requestActivate();
}

} // namespace qm
