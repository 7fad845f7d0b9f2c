// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/ProductHealthHarness.h"

#include "base/WorkPool.h"
#include "core/settings/SettingsKeys.h"
#include "health/view/DiagnosticsSheetModel.h"
#include "health/view/FeedbackSheetModel.h"
#include "health/view/HelpWindow.h"
#include "support/EventLoop.h"

#include <QGuiApplication>
#include <QQuickView>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace qm {
namespace {

// The window over a product health of the test's; the theme is read from
// `settings`.
struct HelpWindowFixture {
    explicit HelpWindowFixture()
        : window(
              [this](FeedbackContext context, QObject* parent) {
                  return new FeedbackSheetModel(context, {&health, HealthConfiguration{}, [](const QUrl&) {}}, parent);
              },
              [this](const QString& context, QObject* parent) {
                  return new DiagnosticsSheetModel(context, {.defaults = &settings, .work = &sheetWork}, parent);
              },
              settings)
    {
    }
    int windowsShown() const
    {
        int shown = 0;
        for (QWindow* w : QGuiApplication::topLevelWindows())
            shown += w->isVisible() && w == window.view() ? 1 : 0;
        return shown;
    }

    test::ProductHealthHarness h;
    ProductHealth& health = h.make(false);
    InMemoryUserDefaults settings;
    WorkPool sheetWork;
    HelpWindow window;
};

// Two openings leave one window; the second only brings it forward and keeps
// the context the first gave. Closed and opened again, it starts afresh with
// the new context, at its default size, centred.
TEST(HelpWindow, ASecondOpeningOnlyBringsTheWindowForward)
{
    HelpWindowFixture f;
    f.window.open(FeedbackContext::general);
    QQuickView* view = f.window.view();
    ASSERT_NE(view, nullptr);
    f.window.open(FeedbackContext::research);
    EXPECT_EQ(f.window.view(), view);
    EXPECT_EQ(f.windowsShown(), 1);
    ASSERT_NE(f.window.model().feedback(), nullptr);
    EXPECT_EQ(f.window.model().feedback()->draft().context, FeedbackContext::general);
    const int fitted = view->screen() ? HelpWindow::fittedHeight(view->screen()->availableGeometry().height()) : 740;
    EXPECT_EQ(view->minimumSize(), QSize(720, std::min(680, fitted)));

    view->resize(900, 900);
    view->close();
    test::drainMainThread();
    f.window.open(FeedbackContext::research);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(f.window.model().feedback()->draft().context, FeedbackContext::research);
    EXPECT_EQ(view->size(), QSize(720, fitted));
    if (const QScreen* screen = view->screen()) {
        const QPoint offset = view->geometry().center() - screen->availableGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2) << "centred";
    }
}

// The window keeps its own height where the screen has room for it and its
// title bar, and is shorter on a small screen, as on 1280 × 800 under a panel.
TEST(HelpWindow, TheWindowFitsTheScreensFreeHeight)
{
    const struct {
        int available;
        int height;
    } cases[] = {{900, 740}, {780, 740}, {768, 728}, {600, 560}, {300, 480}};
    for (const auto& c : cases)
        EXPECT_EQ(HelpWindow::fittedHeight(c.available), c.height) << c.available;
}

// The theme is taken when the window opens and kept while it stays open; an
// unknown theme gives dark.
TEST(HelpWindow, TheThemeIsReadWhenTheWindowOpens)
{
    HelpWindowFixture f;
    const QString theme = SettingsKeys::themeModeRaw.name();
    f.settings.setString(theme, u"light"_qs);
    f.window.open(FeedbackContext::general);
    EXPECT_FALSE(f.window.appearance().isDark());
    f.settings.setString(theme, u"dark"_qs);
    test::drainMainThread();
    EXPECT_FALSE(f.window.appearance().isDark()) << "an open window keeps its theme";

    f.window.view()->close();
    f.window.open(FeedbackContext::general);
    test::drainMainThread();
    EXPECT_TRUE(f.window.appearance().isDark());

    f.window.view()->close();
    f.settings.setString(theme, u"neon"_qs);
    f.window.open(FeedbackContext::general);
    test::drainMainThread();
    EXPECT_TRUE(f.window.appearance().isDark());
    f.window.view()->close();
}

// Escape closes the window, as its Close does; while a sheet is open above
// it, Escape is that sheet's and the window stays.
TEST(HelpWindow, EscapeClosesTheWindowOnceNoSheetIsOpen)
{
    HelpWindowFixture f;
    f.window.open(FeedbackContext::general);
    QQuickView* view = f.window.view();
    ASSERT_NE(view, nullptr);
    view->requestActivate();
    test::drainMainThread();
    f.window.model().openDiagnostics();
    test::drainMainThread();
    QTest::keyClick(view, Qt::Key_Escape);
    test::drainMainThread();
    EXPECT_TRUE(view->isVisible()) << "the sheet takes the first Escape";
    f.window.model().closeDiagnostics();
    test::drainMainThread();
    QTest::keyClick(view, Qt::Key_Escape);
    test::drainMainThread();
    EXPECT_FALSE(view->isVisible());
}

} // namespace
} // namespace qm
