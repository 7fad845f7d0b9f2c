// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/WindowChrome.h"

#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QWindow>

namespace qm {
namespace {

// The frame is moved, and shrunk where it has to be, until it lies in the visible area. The
// minimum size of 1100 by 620 wins over fitting.
TEST(WindowChrome, FitsTheWindowIntoTheVisibleScreen)
{
    struct Case {
        const char* name;
        QRect frame;
        QRect visible;
        // Empty when the frame already fits, so the caller can tell that nothing has to move.
        std::optional<QRect> fitted;
    };
    // The expected origins follow from the far edges. Past the right edge, x becomes 1440 - 1180 =
    // 260. Past the bottom, the visible area ends at 25 + 875 = 900, so y becomes 900 - 760 = 140.
    // On the offset small screen, x is 200 + 1000 - 1100 = 100, which lets the window stick out on
    // the left.
    const Case cases[] = {
        {"already inside", QRect(100, 80, 1180, 760), QRect(0, 25, 1440, 875), std::nullopt},
        {"too wide moves to the left edge", QRect(100, 80, 2000, 760), QRect(0, 25, 1440, 875),
         QRect(0, 80, 1440, 760)},
        {"left of the screen", QRect(-300, 80, 1180, 760), QRect(0, 25, 1440, 875), QRect(0, 80, 1180, 760)},
        {"past the right edge", QRect(600, 80, 1180, 760), QRect(0, 25, 1440, 875), QRect(260, 80, 1180, 760)},
        {"above the visible area", QRect(100, 0, 1180, 760), QRect(0, 25, 1440, 875), QRect(100, 25, 1180, 760)},
        {"past the bottom", QRect(100, 400, 1180, 760), QRect(0, 25, 1440, 875), QRect(100, 140, 1180, 760)},
        // On a screen smaller than the minimum the window keeps its minimum
        // size and lines up with the right and top edges.
        {"small screen", QRect(50, 50, 1180, 760), QRect(0, 0, 1000, 600), QRect(-100, 0, 1100, 620)},
        {"small screen, offset origin", QRect(0, 0, 1180, 760), QRect(200, 30, 1000, 600),
         QRect(100, 30, 1100, 620)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fittedWindowFrame(c.frame, c.visible), c.fitted);
    }
}

TEST(WindowChrome, OnlyOrdinaryWindowsGetTheChrome)
{
    QWindow parent;
    struct Case {
        const char* name;
        Qt::WindowFlags flags;
        // Having a transient parent rules a window out even when its flags are those of a plain
        // window.
        bool transient;
        bool ordinary;
    };
    const Case cases[] = {
        {"plain window", Qt::Window, false, true},
        {"dialog", Qt::Dialog, false, false},
        {"sheet", Qt::Sheet, false, false},
        {"tool panel", Qt::Tool, false, false},
        {"pop-up", Qt::Popup, false, false},
        {"tooltip", Qt::ToolTip, false, false},
        {"frameless", Qt::Window | Qt::FramelessWindowHint, false, false},
        {"child of another window", Qt::Window, true, false},
    };
    for (const Case& c : cases) {
        QWindow window;
        window.setFlags(c.flags);
        if (c.transient)
            window.setTransientParent(&parent);
        EXPECT_EQ(isOrdinaryAppWindow(&window), c.ordinary) << c.name;
    }
    EXPECT_FALSE(isOrdinaryAppWindow(nullptr));

    QQuickWindow dialog;
    dialog.setFlags(Qt::Dialog);
    // White serves as a marker: the chrome sets the window colour, so an unchanged colour shows
    // that the dialog was left alone.
    dialog.setColor(Qt::white);
    applyKeyWindowChrome(&dialog);
    EXPECT_EQ(dialog.color(), QColor(Qt::white));

    QQuickWindow ordinary;
    applyKeyWindowChrome(&ordinary);
    EXPECT_EQ(ordinary.color(), QColor(11, 16, 32));
}

TEST(WindowChrome, BringsTheRegisteredMainWindowBackAfterItWasClosed)
{
    QQuickWindow other;
    // Another ordinary window is already visible, so bringing the main one back must go by the
    // registration and not by what is on screen.
    other.show();
    QQuickWindow main;
    main.resize(1180, 760);
    adjustWindow(&main, true);
    EXPECT_EQ(registeredMainWindow(), &main);
    EXPECT_EQ(main.color(), QColor(11, 16, 32));

    main.show();
    // Closing hides the window but does not destroy the object, so it stays registered and can be
    // shown again.
    main.close();
    ASSERT_FALSE(main.isVisible());
    bringMainWindowToFront();
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(registeredMainWindow(), &main);
}

TEST(WindowChrome, WithoutARegisteredWindowTheFirstOrdinaryWindowComesForward)
{
    // Created before the ordinary window, so the panel must be passed over for its tool flag and
    // not merely for its place in the list.
    QQuickWindow panel;
    panel.setFlags(Qt::Tool);
    QQuickWindow window;
    // Windows registered by other tests are gone by now, and a registration must not outlast its
    // window.
    EXPECT_EQ(registeredMainWindow(), nullptr);
    bringMainWindowToFront();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(panel.isVisible());
}

} // namespace
} // namespace qm
