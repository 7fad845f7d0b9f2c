// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/XTestKeyPoster.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace qm {

XTestKeyPoster::XTestKeyPoster()
{
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
}

XTestKeyPoster::~XTestKeyPoster()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool XTestKeyPoster::postPasteChord()
{
    if (!m_display)
        return false;
    // Key codes depend on the keyboard map of this server; the key symbols do not.
    const KeyCode control = XKeysymToKeycode(m_display, XK_Control_L);
    const KeyCode v = XKeysymToKeycode(m_display, XK_v);
    if (control == 0 || v == 0)
        return false;
    const bool sent = XTestFakeKeyEvent(m_display, control, True, CurrentTime)
        && XTestFakeKeyEvent(m_display, v, True, CurrentTime) && XTestFakeKeyEvent(m_display, v, False, CurrentTime);
    // The control key goes up even when an earlier event failed, so it is never left held.
    const bool released = XTestFakeKeyEvent(m_display, control, False, CurrentTime);
    XFlush(m_display);
    return sent && released;
}

} // namespace qm
