// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/XTestKeyPoster.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace qm {
namespace {

// An X server of this test alone; skipped where Xvfb is not installed.
class PrivateXServer {
public:
    PrivateXServer()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        // The server picks a free display and writes its number to the
        // descriptor; it must not reset when its last client leaves, or the
        // next connection can arrive during the reset and be refused.
        m_process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_process.waitForStarted() || !QM_PUMP_UNTIL(m_process.canReadLine(), std::chrono::seconds(30)))
            return;
        m_display = QStringLiteral(":") + QString::fromLatin1(m_process.readLine()).trimmed();
    }
    ~PrivateXServer()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    const QString& display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

// A focused window of its own that records the keys it receives.
class KeyWindow {
public:
    explicit KeyWindow(Display* display) : m_display(display)
    {
        m_window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 50, 50, 0, 0, 0);
        XSelectInput(display, m_window, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        XMapWindow(display, m_window);
        XEvent event;
        do
            XNextEvent(display, &event);
        while (event.type != MapNotify);
        XSetInputFocus(display, m_window, RevertToParent, CurrentTime);
        XSync(display, False);
    }
    // "press v+ctrl", "release v", … in the order the server sent them.
    QStringList keys()
    {
        QStringList seen;
        const auto readAll = [&] {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type != KeyPress && event.type != KeyRelease)
                    continue;
                const KeySym symbol = XLookupKeysym(&event.xkey, 0);
                QString key = QString::fromLatin1(XKeysymToString(symbol));
                if (event.type == KeyPress && symbol == XK_v && (event.xkey.state & ControlMask))
                    key += QStringLiteral("+ctrl");
                seen << (event.type == KeyPress ? QStringLiteral("press ") : QStringLiteral("release ")) + key;
            }
            return seen.size() >= 4;
        };
        // generous: a loaded machine can be slow to deliver
        EXPECT_TRUE(QM_PUMP_UNTIL(readAll(), std::chrono::seconds(30)));
        return seen;
    }

private:
    Display* m_display;
    Window m_window;
};

TEST(XTestKeyPoster, PostsControlVToTheFocusedWindow)
{
    PrivateXServer server;
    if (server.display().isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    qputenv("DISPLAY", server.display().toLatin1());
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    {
        KeyWindow window(display);
        XTestKeyPoster poster;
        ASSERT_TRUE(poster.canPost());
        EXPECT_TRUE(poster.postPasteChord());
        EXPECT_EQ(window.keys(), (QStringList{"press Control_L", "press v+ctrl", "release v", "release Control_L"}));
    }
    XCloseDisplay(display);

    // Under Wayland an X display may exist too, but keys posted there miss native windows.
    EXPECT_TRUE(KeyPoster::forPlatform(QStringLiteral("xcb"))->canPost());
    EXPECT_FALSE(KeyPoster::forPlatform(QStringLiteral("wayland"))->canPost());
}

} // namespace
} // namespace qm
