// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/ColorMatchers.h"
#include "harness/ViewHarness.h"
#include "ui/Palette.h"
#include "ui/QuillmarshStatusTone.h"

namespace qm {
namespace {

using test::findNamed;
using test::IsColor;
using test::withAlpha;

// Checks how the status, content and glass surfaces paint themselves, by reading the colours,
// borders and clipping of their named inner items and, for the pill shape, the rendered pixels.
// surface() builds one item of fixed size from a type name and extra properties, and the static
// helpers read values from its named parts. Expected colours are resolved from the palette for a
// given scheme, never written as literals. Theme and transparency are switched through the
// harness's defaults, which the items are expected to follow.
class SurfaceTest : public test::ViewTest {
protected:
    // Both strings go into a single arg() call, which fills the placeholders in one pass, so a
    // percent sign followed by a digit in `extra` would not be taken for a placeholder.
    QQuickItem* surface(const QString& type, const QString& extra = {})
    {
        return harness.loadSource(QStringLiteral("import QtQuick\nimport Quillmarsh.Ui\n%1 { width: 200; height: 60; %2 }")
                                      .arg(type, extra)
                                      .toUtf8());
    }
    static QColor colorOf(QQuickItem* root, const char* name)
    {
        return findNamed(root, QString::fromLatin1(name))->property("color").value<QColor>();
    }
    // The border is a grouped object and not a plain value, so it is fetched as a QObject first
    // and its colour read from that.
    static QColor borderOf(QQuickItem* root, const char* name)
    {
        QObject* pen = findNamed(root, QString::fromLatin1(name))->property("border").value<QObject*>();
        return pen->property("color").value<QColor>();
    }
    static double borderWidthOf(QQuickItem* root, const char* name)
    {
        QObject* pen = findNamed(root, QString::fromLatin1(name))->property("border").value<QObject*>();
        return pen->property("width").toDouble();
    }
};

TEST_F(SurfaceTest, StatusSurfaceWashesAndOutlinesInItsTone)
{
    const QuillmarshStatusTone tones[] = {QuillmarshStatusTone::Information, QuillmarshStatusTone::Success,
                                          QuillmarshStatusTone::Warning, QuillmarshStatusTone::Danger};
    for (ColorScheme scheme : {ColorScheme::Dark, ColorScheme::Light}) {
        // The theme is written before the panels are loaded, and each scheme loads its own panels,
        // so all four tones are checked in both dark and light.
        harness.defaults().setString(QStringLiteral("ui.theme"),
                                     scheme == ColorScheme::Dark ? QStringLiteral("dark") : QStringLiteral("light"));
        for (QuillmarshStatusTone tone : tones) {
            // The tone crosses into QML as the integer of the C++ enum.
            QQuickItem* panel = surface(QStringLiteral("QuillmarshStatusSurfaceModifier"),
                                        QStringLiteral("tone: %1; cornerRadius: 14").arg(int(tone)));
            ASSERT_NE(panel, nullptr);
            const QColor toneColor = color(tone).resolve(scheme);
            EXPECT_THAT(colorOf(panel, "surfaceFill"), IsColor(Palette::surface.resolve(scheme)));
            // Wash and outline come from the same tone colour and differ only in opacity: 0.055
            // for the wash, 0.24 for the outline.
            EXPECT_THAT(colorOf(panel, "toneWash"), IsColor(withAlpha(toneColor, 0.055)));
            EXPECT_THAT(borderOf(panel, "surfaceBorder"), IsColor(withAlpha(toneColor, 0.24)));
            EXPECT_DOUBLE_EQ(borderWidthOf(panel, "surfaceBorder"), 0.75);
            EXPECT_TRUE(panel->clip());
        }
    }
}

TEST_F(SurfaceTest, ContentSurfaceIsOpaqueWithAHairlineAndClipsItsContent)
{
    QQuickItem* panel = surface(QStringLiteral("QuillmarshContentSurfaceModifier"), QStringLiteral("cornerRadius: 18"));
    ASSERT_NE(panel, nullptr);
    EXPECT_THAT(colorOf(panel, "surfaceFill"), IsColor(Palette::surface.resolve(ColorScheme::Dark)));
    EXPECT_THAT(borderOf(panel, "surfaceBorder"), IsColor(Palette::hairline.resolve(ColorScheme::Dark)));
    EXPECT_TRUE(panel->clip());
    // The glass, unlike the two panels, lets its content overflow.
    EXPECT_FALSE(surface(QStringLiteral("QuillmarshFunctionalGlassModifier"))->clip());
}

TEST_F(SurfaceTest, ReduceTransparencyMakesTheGlassOpaqueAndDropsItsTintLive)
{
    QQuickItem* glass = surface(QStringLiteral("QuillmarshFunctionalGlassModifier"),
                                QStringLiteral("cornerRadius: 12; tint: Qt.rgba(1, 0, 0, 0.1); interactive: true"));
    ASSERT_NE(glass, nullptr);
    // This is the starting state: a translucent fill and a visible tint. Without it, the checks
    // after the switch could pass on glass that had never been translucent.
    EXPECT_LT(colorOf(glass, "glassFill").alphaF(), 1.0);
    EXPECT_TRUE(findNamed(glass, QStringLiteral("glassTint"))->isVisible());

    // The same item is kept through both switches and nothing is reloaded, so its bindings have to
    // react to the setting by themselves.
    harness.defaults().setBoolean(QStringLiteral("ui.reduceTransparency"), true);
    EXPECT_THAT(colorOf(glass, "glassFill"), IsColor(Palette::surfaceHigh.resolve(ColorScheme::Dark)));
    EXPECT_FALSE(findNamed(glass, QStringLiteral("glassTint"))->isVisible());
    EXPECT_FALSE(findNamed(glass, QStringLiteral("glassSheen"))->isVisible());
    EXPECT_THAT(borderOf(glass, "glassBorder"), IsColor(Palette::hairline.resolve(ColorScheme::Dark)));

    harness.defaults().setBoolean(QStringLiteral("ui.reduceTransparency"), false);
    EXPECT_TRUE(findNamed(glass, QStringLiteral("glassTint"))->isVisible());
}

TEST_F(SurfaceTest, InteractiveGlassReactsToThePointerOnlyWhenInteractive)
{
    // Both items are active and differ only in `interactive`, so a highlight on the first would
    // mean that being active is enough.
    QQuickItem* still = surface(QStringLiteral("QuillmarshFunctionalGlassModifier"), QStringLiteral("active: true"));
    QQuickItem* live = surface(QStringLiteral("QuillmarshFunctionalGlassModifier"),
                               QStringLiteral("interactive: true; active: true"));
    EXPECT_FALSE(findNamed(still, QStringLiteral("glassHighlight"))->isVisible());
    EXPECT_FALSE(still->acceptHoverEvents());
    EXPECT_TRUE(findNamed(live, QStringLiteral("glassHighlight"))->isVisible());
    EXPECT_TRUE(live->acceptHoverEvents());
}

TEST_F(SurfaceTest, HugeCornerRadiusDrawsAPill)
{
    QQuickItem* pill = harness.loadSource(R"(
        import QtQuick
        import Quillmarsh.Ui
        Rectangle {
            width: 240; height: 60; color: "white"
            QuillmarshContentSurfaceModifier { objectName: "pill"; x: 20; y: 15; width: 200; height: 30; cornerRadius: 999 }
        })");
    ASSERT_NE(pill, nullptr);
    // The pill covers x 20 to 220 and y 15 to 45. A radius of 999 is far more than half the
    // height, so the ends become half circles of radius 15 around (35, 30) and (205, 30). Pixel
    // (21, 16) is about 20 from the left centre and stays white; (24, 30) is 11 from it and is
    // filled.
    const QImage image = harness.grab();
    const QColor fill = Palette::surface.resolve(ColorScheme::Dark);
    // Round ends: the corner of the bounding box is empty, the middle of each end is filled.
    EXPECT_THAT(image.pixelColor(21, 16), IsColor(QColor(Qt::white)));
    EXPECT_THAT(image.pixelColor(24, 30), IsColor(fill));
    // 10 from the right centre at (205, 30), so inside that half circle.
    EXPECT_THAT(image.pixelColor(215, 30), IsColor(fill));
    // Straight top and bottom between the ends.
    EXPECT_THAT(image.pixelColor(120, 17), IsColor(fill));
    // 43 is two pixels inside the bottom edge at 45, as 17 is inside the top edge at 15.
    EXPECT_THAT(image.pixelColor(120, 43), IsColor(fill));
}

} // namespace
} // namespace qm
