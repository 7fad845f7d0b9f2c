// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/X11EveryDesktop.h"

#include <QGuiApplication>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace qm {

void showOnEveryDesktop(QWindow& window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return;
    const auto id = static_cast<Window>(window.winId());
    const Atom desktop = XInternAtom(display, "_NET_WM_DESKTOP", False);
    const unsigned long everyDesktop = 0xFFFFFFFFul;
    XChangeProperty(display, id, desktop, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&everyDesktop), 1);
    XFlush(display);
}

} // namespace qm
