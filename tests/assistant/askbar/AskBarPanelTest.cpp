// SPDX-License-Identifier: GPL-3.0-or-later
#include "AskBarFixture.h"

#include "assistant/askbar/AskBarPlacement.h"

#include <QQuickWindow>
#include <QSettings>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::AskBarWorld;

// Checks where the Ask panel goes and how large it is, first as plain arithmetic in askPanelOrigin
// and then on the real window. The window tests share one size file that outlives each world.
// Those that expect the default 820 x 340 remove it first, while the limits test writes it before
// building its world.
TEST(AskBarPanel, IsPlacedAboveTheMiddleOfTheAvailableArea)
{
    // The panel is centred across the area, and positions include the area's own offset. For the
    // last row x is 1920 + (1280 - 820) / 2 = 2150. Its 65 % line would put the top about 7 pixels
    // into the area, so the 24-pixel gap applies: 32 + 24 = 56.
    const struct {
        const char* name;
        QRect area;
        QSize panel;
        QPoint origin;
    } cases[] = {
        // Lower edge 702 above the bottom (65 % of 1080), top 38 from the top.
        {"full HD", {0, 0, 1920, 1080}, {820, 340}, {550, 38}},
        // The 24-pixel gap at the top wins over the 65 % line.
        {"a low area", {0, 0, 1920, 600}, {820, 340}, {550, 24}},
        // Too low for both gaps: the lower edge stays 24 above the bottom and
        // the top leaves the area.
        {"a 300-pixel-high area", {0, 0, 1920, 300}, {820, 340}, {550, -64}},
        // A panel beside a top bar on the second screen.
        {"an offset area", {1920, 32, 1280, 992}, {820, 340}, {2150, 56}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(askPanelOrigin(c.area, c.panel), c.origin);
    }
}

TEST(AskBarPanel, IsAFramelessToolWindowAboveTheOthers)
{
    QFile::remove(AskBarWorld::sizeFile());
    AskBarWorld world;
    ASSERT_TRUE(world.controller->showPanel());
    QQuickWindow* window = world.controller->panel().window();
    ASSERT_TRUE(window);
    // Requires these flags to be set and allows others beside them.
    EXPECT_TRUE(window->flags().testFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint));
    EXPECT_EQ(window->color(), QColor(Qt::transparent));
    EXPECT_EQ(window->size(), QSize(820, 340));
    EXPECT_EQ(window->minimumSize(), QSize(660, 240));
    EXPECT_EQ(window->position(), QPoint(550, 38));
}

TEST(AskBarPanel, KeepsItsSizeAndIsPlacedAgainOnEveryShow)
{
    QFile::remove(AskBarWorld::sizeFile());
    {
        // The block ends this world before the next one is built, so the size can reach `next`
        // through the file alone.
        AskBarWorld world;
        ASSERT_TRUE(world.controller->showPanel());
        QQuickWindow* window = world.controller->panel().window();
        window->resize(1000, 500);
        window->setPosition(10, 10);
        // Shown again while visible: placed again by its new size.
        ASSERT_TRUE(world.controller->showPanel());
        // x is (1920 - 1000) / 2 = 460. The 65 % line would put the top at 1080 - 702 - 500 =
        // -122, so the 24-pixel gap wins.
        EXPECT_EQ(window->position(), QPoint(460, 24));
        world.controller->closePanel();
    }
    EXPECT_EQ(QSettings(AskBarWorld::sizeFile(), QSettings::IniFormat).value(QStringLiteral("AskPanel/size")).toSize(),
              QSize(1000, 500));

    AskBarWorld next;
    ASSERT_TRUE(next.controller->showPanel());
    EXPECT_EQ(next.controller->panel().window()->size(), QSize(1000, 500));
}

TEST(AskBarPanel, ASavedSizeOutsideTheLimitsIsBroughtInside)
{
    const struct {
        // Width and height are limited to 660 x 240 at least and 1280 x 1000 at most. The last row
        // is an invalid QSize and gives the default instead of the minimum.
        QSize saved;
        QSize shown;
    } cases[] = {
        {{100, 100}, {660, 240}},
        {{5000, 5000}, {1280, 1000}},
        {{-1, -1}, {820, 340}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved.width());
        // The temporary QSettings writes its change when it is destroyed at the end of this
        // statement, so the file is ready before the panel reads it.
        QSettings(AskBarWorld::sizeFile(), QSettings::IniFormat).setValue(QStringLiteral("AskPanel/size"), c.saved);
        AskBarWorld world;
        ASSERT_TRUE(world.controller->showPanel());
        EXPECT_EQ(world.controller->panel().window()->size(), c.shown);
    }
}

TEST(AskBarPanel, WhereTheWindowSystemPlacesWindowsItKeepsOnlyItsSize)
{
    QFile::remove(AskBarWorld::sizeFile());
    // Built directly because AskBarWorld leaves the fourth option unset; here it answers that the
    // window system places windows.
    AskBarPanel panel({[](QQmlEngine&, std::function<void()>) { return new QQuickItem; },
                       [] { return std::optional<QRect>(QRect(0, 0, 1920, 1080)); }, AskBarWorld::sizeFile(),
                       [] { return true; }});
    panel.show();
    ASSERT_TRUE(panel.window());
    EXPECT_EQ(panel.window()->size(), QSize(820, 340));
    // (550, 38) is what askPanelOrigin gives for this size and area, so any other position shows
    // that it was not applied.
    EXPECT_NE(panel.window()->position(), QPoint(550, 38));
}

} // namespace
} // namespace qm
