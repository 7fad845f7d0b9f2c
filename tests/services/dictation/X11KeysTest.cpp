// SPDX-License-Identifier: GPL-3.0-or-later
// The hold-to-talk key and the global chords on a real X server: a private
// Xvfb that the test starts, with xdotool pressing the keys. Opt-in: runs only
// with QM_XVFB_TESTS=1 and the Xvfb and xdotool programs installed.
#include "platform/desktop/GlobalChordHotkey.h"
#include "platform/desktop/X11RightCommandMonitor.h"
#include "platform/InMemoryUserDefaults.h"
#include "services/listen/FakeListenSystemAudio.h"
#include "services/listen/ListeningSessionController.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeTranscriptionControl.h"

#include <QProcess>
#include <QStandardPaths>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

namespace qm {
namespace {

// One server for the whole suite: the process's chords keep one connection
// to the display they first used.
class X11KeysTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (qgetenv("QM_XVFB_TESTS") != "1" || xvfb.isEmpty())
            return;
        // The server picks a free display and writes its number once it
        // accepts clients; it must not reset when the probe's client leaves.
        server = new QProcess;
        server->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
        QByteArray number;
        while (!number.contains('\n') && server->waitForReadyRead(10'000))
            number += server->readAllStandardOutput();
        qputenv("DISPLAY", ":" + number.trimmed());
    }

    static void TearDownTestSuite()
    {
        if (!server)
            return;
        server->terminate();
        server->waitForFinished(5000);
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        if (qgetenv("QM_XVFB_TESTS") != "1")
            GTEST_SKIP() << "Set QM_XVFB_TESTS=1 to run the X server tests.";
        m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (!server || m_xdotool.isEmpty())
            GTEST_SKIP() << "Xvfb and xdotool are needed.";
        ASSERT_TRUE(QM_PUMP_UNTIL(probe())) << "the test X server did not start";
    }

    void TearDown() override
    {
        if (m_window)
            XDestroyWindow(m_display, m_window);
        if (m_display)
            XCloseDisplay(m_display);
    }

    static bool probe()
    {
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return false;
        XCloseDisplay(display);
        return true;
    }

    void xdotool(const QStringList& arguments)
    {
        QProcess run;
        run.start(m_xdotool, arguments);
        ASSERT_TRUE(run.waitForFinished(5000));
        ASSERT_EQ(run.exitCode(), 0) << arguments.join(u' ').toStdString();
    }

    // A window of the test's own that has the keyboard focus and counts the
    // presses of `key` it receives.
    void focusTestWindow()
    {
        m_display = XOpenDisplay(nullptr);
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 100, 100, 0, 0, 0);
        XSelectInput(m_display, m_window, KeyPressMask);
        XMapWindow(m_display, m_window);
        XSync(m_display, False);
        XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }

    int pressesOf(KeySym key)
    {
        XSync(m_display, False);
        int count = 0;
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == key)
                ++count;
        }
        return count;
    }

    static inline QProcess* server = nullptr;
    QString m_xdotool;
    Display* m_display = nullptr;
    Window m_window = 0;
};

TEST_F(X11KeysTest, HoldingRightSuperGivesOnePressAndOneReleaseAndTakesTheBoundLetter)
{
    X11RightCommandMonitor monitor;
    int presses = 0;
    int releases = 0;
    QStringList tags;
    monitor.onPress = [&] { ++presses; };
    monitor.onRelease = [&] { ++releases; };
    monitor.onLetterTagged = [&](const QString& target) { tags << target; };
    monitor.setLetterTargets({{QStringLiteral("E"), QStringLiteral("en")}});
    ASSERT_TRUE(monitor.start());
    focusTestWindow();

    // The left key first: the right one's press, which the server sends after
    // it, is the first the monitor reports.
    xdotool({QStringLiteral("keydown"), QStringLiteral("Super_L")});
    xdotool({QStringLiteral("keyup"), QStringLiteral("Super_L")});
    xdotool({QStringLiteral("keydown"), QStringLiteral("Super_R")});
    ASSERT_TRUE(QM_PUMP_UNTIL(presses == 1));
    EXPECT_EQ(releases, 0) << "the left key is not the trigger";
    xdotool({QStringLiteral("key"), QStringLiteral("e")});
    ASSERT_TRUE(QM_PUMP_UNTIL(tags.size() == 1));
    xdotool({QStringLiteral("keyup"), QStringLiteral("Super_R")});
    ASSERT_TRUE(QM_PUMP_UNTIL(releases == 1));
    EXPECT_EQ(tags, QStringList{QStringLiteral("en")});
    EXPECT_EQ(pressesOf(XK_e), 0) << "the bound letter never reached the focused window";

    xdotool({QStringLiteral("key"), QStringLiteral("e")});
    int delivered = 0;
    EXPECT_TRUE(QM_PUMP_UNTIL((delivered += pressesOf(XK_e)) >= 1)) << "without a hold the letter goes through";
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(tags.size(), 1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
}

TEST_F(X11KeysTest, AChordFiresItsOwnerOnceAndARegistrationReplacesTheLastOne)
{
    GlobalChordHotkey listen;
    int fired = 0;
    listen.onTrigger = [&] { ++fired; };
    const std::uint32_t all = GlobalChordHotkey::control | GlobalChordHotkey::option | GlobalChordHotkey::shift;
    ASSERT_TRUE(listen.registerChord(37, all)); // L
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+l")});
    ASSERT_TRUE(QM_PUMP_UNTIL(fired == 1));

    ASSERT_TRUE(listen.registerChord(8, all)); // C
    // L before C: were L still bound, its press would arrive first.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+l")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+c")});
    ASSERT_TRUE(QM_PUMP_UNTIL(fired >= 2));
    test::drainMainThread();
    EXPECT_EQ(fired, 2) << "L is no longer bound";
}

TEST_F(X11KeysTest, AChordAnotherClientHoldsIsRefused)
{
    Display* other = XOpenDisplay(nullptr);
    const int keycode = XKeysymToKeycode(other, XK_k);
    XGrabKey(other, keycode, ControlMask | Mod1Mask | ShiftMask, DefaultRootWindow(other), False, GrabModeAsync,
             GrabModeAsync);
    XSync(other, False);
    GlobalChordHotkey ask;
    EXPECT_FALSE(ask.registerChord(40, GlobalChordHotkey::control | GlobalChordHotkey::option | GlobalChordHotkey::shift));
    EXPECT_TRUE(ask.registerChord(40, GlobalChordHotkey::command)) << "another chord on the same key is free";
    XCloseDisplay(other);
}

TEST_F(X11KeysTest, AShiftOnlyChordGrabsNothingAndTheLetterStillTypes)
{
    GlobalChordHotkey listen;
    int fired = 0;
    listen.onTrigger = [&] { ++fired; };
    const std::uint32_t all = GlobalChordHotkey::control | GlobalChordHotkey::option | GlobalChordHotkey::shift;
    ASSERT_TRUE(listen.registerChord(37, all));
    EXPECT_FALSE(listen.registerChord(37, GlobalChordHotkey::shift)) << "Shift alone is refused";
    focusTestWindow();
    xdotool({QStringLiteral("key"), QStringLiteral("shift+l")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+l")});
    int delivered = 0;
    EXPECT_TRUE(QM_PUMP_UNTIL((delivered += pressesOf(XK_l)) >= 2)) << "both reach the focused window";
    test::drainMainThread();
    EXPECT_EQ(fired, 0) << "the refused registration also dropped the earlier chord";
}

TEST_F(X11KeysTest, TheListenChordTogglesASession)
{
    InMemoryUserDefaults defaults; // the Listen chord's defaults: Ctrl+Alt+Shift+L
    ListeningSessionController::Dependencies deps;
    deps.makeSystemAudio = [] { return std::make_unique<test::FakeListenSystemAudio>(); };
    deps.defaults = &defaults;
    deps.transcription = std::make_shared<test::FakeTranscriptionControl>();
    deps.readiness.whisperReady = [] { return true; };
    deps.hotkey = std::make_unique<GlobalChordHotkey>();
    ListeningSessionController session(std::move(deps));
    session.attach();
    ASSERT_TRUE(session.registerHotkey());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+l")});
    ASSERT_TRUE(QM_PUMP_UNTIL(session.isListening()));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+l")});
    ASSERT_TRUE(QM_PUMP_UNTIL(!session.isListening()));
}

} // namespace
} // namespace qm
