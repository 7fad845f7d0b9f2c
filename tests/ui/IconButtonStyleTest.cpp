// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/ColorMatchers.h"
#include "harness/ViewHarness.h"
#include "ui/Palette.h"

namespace qm {
namespace {

using test::findNamed;
using test::IsColor;

// Builds one icon button per check from a small QML source string and compares its geometry,
// colours and state effects with expected values. The fixture's helper puts the style name and any
// extra properties into that source, and the tests then reach the inner parts by object name.
// Expected colours are resolved for the dark scheme, so these tests rely on the harness starting
// in it.
class IconButtonStyleTest : public test::ViewTest {
protected:
    QQuickItem* button(const QString& style, const QString& extra = {})
    {
        return harness.loadSource(
            QStringLiteral("import QtQuick\nimport Quillmarsh.Ui\n%1 { icon.name: \"xmark\"; %2 }").arg(style, extra).toUtf8());
    }
};

struct RadiusCase {
    const char* style;
    double size;
    double radius;
};

TEST_F(IconButtonStyleTest, GlassCornerRadiusGrowsWithSizeAboveItsFloor)
{
    // The expected radius is a share of the size with a floor of 10: neutral takes 0.32 (34 gives
    // 10.88, 31.25 gives exactly 10), destructive takes 0.31 (34 gives 10.54, while 32.25 gives
    // 9.9975 and is lifted to 10).
    const RadiusCase cases[] = {
        {"QuillmarshNeutralIconButtonStyle", 20, 10},      // half the side: a fully round surface
        {"QuillmarshNeutralIconButtonStyle", 31.25, 10},
        {"QuillmarshNeutralIconButtonStyle", 34, 10.88},
        {"QuillmarshNeutralIconButtonStyle", 42, 13.44},
        {"QuillmarshDestructiveIconButtonStyle", 20, 10},
        {"QuillmarshDestructiveIconButtonStyle", 32.25, 10},
        {"QuillmarshDestructiveIconButtonStyle", 34, 10.54},
    };
    for (const RadiusCase& c : cases) {
        QQuickItem* control = button(QString::fromLatin1(c.style), QStringLiteral("size: %1").arg(c.size));
        ASSERT_NE(control, nullptr) << c.style;
        QQuickItem* glass = findNamed(control, QStringLiteral("glass"));
        EXPECT_NEAR(glass->property("cornerRadius").toDouble(), c.radius, 1e-9) << c.style << " " << c.size;
        EXPECT_DOUBLE_EQ(control->width(), c.size) << c.style;
        EXPECT_DOUBLE_EQ(control->height(), c.size) << c.style;
    }
}

TEST_F(IconButtonStyleTest, PrimaryButtonIsAlways42PointsAndCutsALargerLabel)
{
    // Both the size and the font are set well above the fixed surface, so the test shows that a
    // caller's size is ignored and that the oversized glyph is clipped.
    QQuickItem* control = button(QStringLiteral("QuillmarshPrimaryIconButtonStyle"), QStringLiteral("size: 80; font.pixelSize: 60"));
    ASSERT_NE(control, nullptr);
    EXPECT_DOUBLE_EQ(control->width(), 42);
    EXPECT_DOUBLE_EQ(control->height(), 42);
    EXPECT_TRUE(control->clip());
    EXPECT_DOUBLE_EQ(findNamed(control, QStringLiteral("goldPlate"))->property("radius").toDouble(), 13);
}

struct IconLookCase {
    const char* style;
    DynamicColor label;
};

TEST_F(IconButtonStyleTest, LabelColourPressScaleAndDisabledOpacity)
{
    // The scale is read straight after the press with no turn of the event loop, so it has to
    // reach 0.96 without an animation.
    harness.defaults().setBoolean(QStringLiteral("ui.reduceMotion"), true);
    const IconLookCase cases[] = {{"QuillmarshPrimaryIconButtonStyle", Palette::onAccent},
                                  {"QuillmarshNeutralIconButtonStyle", Palette::inkSecondary},
                                  {"QuillmarshDestructiveIconButtonStyle", Palette::danger}};
    for (const IconLookCase& c : cases) {
        QQuickItem* control = button(QString::fromLatin1(c.style));
        ASSERT_NE(control, nullptr) << c.style;
        EXPECT_THAT(findNamed(control, QStringLiteral("labelSymbol"))->property("color").value<QColor>(),
                    IsColor(c.label.resolve(ColorScheme::Dark)))
            << c.style;
        control->setProperty("down", true);
        EXPECT_DOUBLE_EQ(control->scale(), 0.96) << c.style;
        // The press is released before disabling, so the opacity is read from a disabled button
        // that is not also held down.
        control->setProperty("down", false);
        control->setProperty("enabled", false);
        EXPECT_DOUBLE_EQ(control->opacity(), 0.42) << c.style;
    }
}

TEST_F(IconButtonStyleTest, DestructiveIconGlassIsTintedRed)
{
    QQuickItem* control = button(QStringLiteral("QuillmarshDestructiveIconButtonStyle"), QStringLiteral("size: 42"));
    ASSERT_NE(control, nullptr);
    EXPECT_THAT(findNamed(control, QStringLiteral("glassTint"))->property("color").value<QColor>(),
                IsColor(test::withAlpha(Palette::danger.resolve(ColorScheme::Dark), 0.12)));
    // The neutral style has the same tint part, but fully transparent.
    QQuickItem* neutral = button(QStringLiteral("QuillmarshNeutralIconButtonStyle"));
    EXPECT_EQ(findNamed(neutral, QStringLiteral("glassTint"))->property("color").value<QColor>().alpha(), 0);
}

} // namespace
} // namespace qm
