// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/X11RightCommandMonitor.h"

#include "platform/desktop/PortalRightCommandMonitor.h"

#include "base/MainThread.h"

#include <QSocketNotifier>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <vector>

namespace qm {

namespace {

// X numbers keys as the evdev code plus 8.
constexpr int x11KeycodeOffset = 8;

KeySym triggerKeysym(RightCommandMonitor::Trigger trigger)
{
    switch (trigger) {
    case RightCommandMonitor::Trigger::rightSuper:
        return XK_Super_R;
    case RightCommandMonitor::Trigger::rightAlt:
        return XK_Alt_R;
    case RightCommandMonitor::Trigger::rightShift:
        return XK_Shift_R;
    case RightCommandMonitor::Trigger::rightControl:
        return XK_Control_R;
    }
    return XK_Super_R;
}

} // namespace

struct X11RightCommandMonitor::Connection {
    Display* display = nullptr;
    int xinputOpcode = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    std::vector<int> grabbed; // X key codes grabbed for the hold

    ~Connection()
    {
        notifier.reset();
        if (display)
            XCloseDisplay(display);
    }
};

X11RightCommandMonitor::X11RightCommandMonitor() = default;

X11RightCommandMonitor::~X11RightCommandMonitor()
{
    stop();
}

bool X11RightCommandMonitor::isActive() const
{
    return m_connection != nullptr;
}

bool X11RightCommandMonitor::start()
{
    if (m_connection)
        return true;
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(nullptr);
    if (!connection->display)
        return false;
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 0;
    if (!XQueryExtension(connection->display, "XInputExtension", &connection->xinputOpcode, &event, &error)
        || XIQueryVersion(connection->display, &major, &minor) != Success)
        return false;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof(bits)), bits};
    XISelectEvents(connection->display, DefaultRootWindow(connection->display), &mask, 1);
    XFlush(connection->display);
    connection->notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(connection->display), QSocketNotifier::Read);
    QObject::connect(connection->notifier.get(), &QSocketNotifier::activated, [this] { readEvents(); });
    m_connection = std::move(connection);
    return true;
}

void X11RightCommandMonitor::stop()
{
    RightCommandMonitor::stop(); // ends a hold, which drops the grabs
    m_connection.reset();
}

void X11RightCommandMonitor::holdChanged(bool held)
{
    if (!m_connection)
        return;
    Display* display = m_connection->display;
    const Window root = DefaultRootWindow(display);
    for (int code : m_connection->grabbed)
        XUngrabKey(display, code, AnyModifier, root);
    m_connection->grabbed.clear();
    if (held) {
        for (auto it = letterTargets().constBegin(); it != letterTargets().constEnd(); ++it) {
            const int evdev = evdevCodeOf(it.key());
            if (evdev < 0)
                continue;
            const int code = evdev + x11KeycodeOffset;
            XGrabKey(display, code, AnyModifier, root, False, GrabModeAsync, GrabModeAsync);
            m_connection->grabbed.push_back(code);
        }
    }
    XFlush(display);
}

void X11RightCommandMonitor::readEvents()
{
    if (!m_connection)
        return;
    Display* display = m_connection->display;
    while (m_connection && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        // Presses of the grabbed letters arrive here as core events as well;
        // the raw events below already told of them.
        if (event.type != GenericEvent || event.xcookie.extension != m_connection->xinputOpcode
            || !XGetEventData(display, &event.xcookie))
            continue;
        const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
        const int keycode = raw->detail;
        const bool down = event.xcookie.evtype == XI_RawKeyPress;
        XFreeEventData(display, &event.xcookie);
        const KeySym symbol = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 0);
        if (symbol == triggerKeysym(trigger()))
            triggerKey(down);
        else if (down)
            letterKey(keycode - x11KeycodeOffset);
    }
}

std::unique_ptr<RightCommandMonitor> RightCommandMonitor::forPlatform(const QString& platformName)
{
    if (platformName == QStringLiteral("xcb"))
        return std::make_unique<X11RightCommandMonitor>();
    if (platformName.startsWith(QStringLiteral("wayland")))
        return std::make_unique<PortalRightCommandMonitor>();
    return std::make_unique<UnavailableRightCommandMonitor>();
}

} // namespace qm
