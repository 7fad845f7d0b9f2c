// SPDX-License-Identifier: GPL-3.0-or-later
// The Ask bar's chord on a real X server: a private Xvfb that the test
// starts, with xdotool pressing the keys. Opt-in: runs only with
// QM_XVFB_TESTS=1 and the Xvfb and xdotool programs installed.
#include "AskBarFixture.h"

#include "assistant/askbar/SystemAskBarChord.h"
#include "core/settings/SettingsKeys.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"

#include <QProcess>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::AskBarWorld;

// Each case runs in a process of its own, so each starts its own server.
class AskBarX11ChordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (qgetenv("QM_XVFB_TESTS") != "1")
            GTEST_SKIP() << "Set QM_XVFB_TESTS=1 to run the X server tests.";
        if (xvfb.isEmpty() || m_xdotool.isEmpty())
            GTEST_SKIP() << "Xvfb and xdotool are needed.";
        // With -displayfd 1 the server picks a free display number itself and writes it to
        // standard output once it accepts clients. -noreset keeps its state when the last client
        // leaves, which matters because xdotool connects and goes for every key press.
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray number;
        // The number can arrive in pieces, so reading goes on until the newline. A wait of ten
        // seconds without output, or a server that has ended, breaks the loop and leaves the check
        // below to fail.
        while (!number.contains('\n') && m_server.waitForReadyRead(10'000))
            number += m_server.readAllStandardOutput();
        ASSERT_FALSE(number.trimmed().isEmpty()) << "the test X server did not start";
        // Output of "5\n" becomes ":5". This must come before the first X connection, since
        // XOpenDisplay(nullptr) and the xdotool child process both take the display from the
        // environment.
        qputenv("DISPLAY", ":" + number.trimmed());
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, and m_other is set only by the case that grabs
        // the chord.
        if (m_other)
            XCloseDisplay(m_other);
        m_server.terminate();
        m_server.waitForFinished(5000);
    }

    // Another client takes Ctrl+Alt+Shift+Space first.
    void grabTheChordElsewhere()
    {
        m_other = XOpenDisplay(nullptr);
        ASSERT_TRUE(m_other);
        XGrabKey(m_other, XKeysymToKeycode(m_other, XK_space), ControlMask | Mod1Mask | ShiftMask,
                 DefaultRootWindow(m_other), False, GrabModeAsync, GrabModeAsync);
        // XGrabKey merely queues its request. XSync waits until the server has handled it, so the
        // grab is in place before the controller asks for the same chord.
        XSync(m_other, False);
    }

    QString m_xdotool;
    QProcess m_server;
    Display* m_other = nullptr;
};

TEST_F(AskBarX11ChordTest, TheChordOpensAndClosesThePanel)
{
    AskBarWorld world({}, std::make_unique<SystemAskBarChord>());
    world.controller->setInstalled(true);
    ASSERT_TRUE(world.controller->reloadHotkey());
    QProcess::execute(m_xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+space")});
    // xdotool has exited by now, but the key event still has to come through this process's event
    // loop, so the test pumps instead of checking at once.
    ASSERT_TRUE(QM_PUMP_UNTIL(world.controller->panel().isVisible()));
    QProcess::execute(m_xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+space")});
    ASSERT_TRUE(QM_PUMP_UNTIL(!world.controller->panel().isVisible()));
}

TEST_F(AskBarX11ChordTest, AChordAnotherClientHoldsIsRefusedAndTheMenuStillOpensThePanel)
{
    grabTheChordElsewhere();
    AskBarWorld world({}, std::make_unique<SystemAskBarChord>());
    world.controller->setInstalled(true);
    // X lets one client hold a given key and modifier combination on a window, so this second
    // request is refused and reloadHotkey reports it.
    EXPECT_FALSE(world.controller->reloadHotkey());
    EXPECT_TRUE(test::loggedLines().contains(QStringLiteral("AskBar: the chord was refused")));
    EXPECT_TRUE(world.controller->showPanel());
    EXPECT_TRUE(world.controller->panel().isVisible());
}

} // namespace
} // namespace qm
