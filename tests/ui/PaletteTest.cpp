// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/ColorMatchers.h"
#include "harness/ViewHarness.h"
#include "ui/Palette.h"
#include "ui/QuillmarshStatusTone.h"

#include <QQmlProperty>

namespace qm {
namespace {

using test::IsColor;

// Pins the palette's colours at two levels: the C++ constants and tone lookup, compared directly
// for each scheme, and the QML palette, read through bindings on a loaded item. The tone table
// holds literal values, while the other tests mostly compare one palette entry with another. The
// QML test starts in the dark scheme and switches the theme setting on the live item.
struct ToneCase {
    QuillmarshStatusTone tone;
    Rgba dark;
    Rgba light;
};

// Each tone is drawn in one palette colour, with a dark and a light variant.
const ToneCase toneCases[] = {
    {QuillmarshStatusTone::Information, {178, 218, 245}, {82, 107, 157}},
    {QuillmarshStatusTone::Success, {91, 203, 122}, {30, 142, 67}},
    {QuillmarshStatusTone::Warning, {217, 179, 107}, {168, 123, 36}},
    {QuillmarshStatusTone::Danger, {224, 114, 110}, {178, 58, 50}},
};

TEST(PaletteTest, EachToneResolvesToItsColourInBothSchemes)
{
    for (const ToneCase& c : toneCases) {
        // The tone's number is printed on failure, as the table rows carry no name.
        EXPECT_EQ(color(c.tone).variant(ColorScheme::Dark), c.dark) << int(c.tone);
        EXPECT_EQ(color(c.tone).variant(ColorScheme::Light), c.light) << int(c.tone);
    }
}

TEST(PaletteTest, AccentLabelIsPureWhiteInLightAndNearBlackInDark)
{
    EXPECT_THAT(Palette::onAccent.resolve(ColorScheme::Light), IsColor(QColor(255, 255, 255)));
    // Near-black is defined here by equality with the dark canvas, so changing the dark canvas
    // means changing the accent label with it.
    EXPECT_THAT(Palette::onAccent.resolve(ColorScheme::Dark), IsColor(Palette::canvas.resolve(ColorScheme::Dark)));
    // The fixed colours do not change with the scheme.
    EXPECT_EQ(Palette::midnight.dark, Palette::midnight.light);
    // This ties the two colours together in the dark scheme and says nothing about their light
    // variants.
    EXPECT_EQ(Palette::skyGlow.dark, Palette::accent.dark);
}

TEST(PaletteTest, HairlineIsTranslucentWhiteInDarkAndBlackInLight)
{
    // Opacity is part of the expected colour: 0.11 over dark and 0.09 over light.
    EXPECT_THAT(Palette::hairline.resolve(ColorScheme::Dark), IsColor(QColor::fromRgbF(1, 1, 1, 0.11)));
    EXPECT_THAT(Palette::hairline.resolve(ColorScheme::Light), IsColor(QColor::fromRgbF(0, 0, 0, 0.09)));
}

class PaletteQmlTest : public test::ViewTest {};

TEST_F(PaletteQmlTest, QmlPaletteFollowsTheThemeSettingWithoutReloading)
{
    QQuickItem* probe = harness.loadSource(R"(
        import QtQuick
        import Quillmarsh.Ui
        Item {
            property color ink: QuillmarshPalette.ink
            property color canvas: QuillmarshPalette.canvas
            property color hairline: QuillmarshPalette.hairline
            property color warning: QuillmarshPalette.toneColors[QuillmarshStatusTone.Warning]
        })");
    ASSERT_NE(probe, nullptr);
    // Each call reads the property afresh, so the same lambda sees the old colour before the
    // switch and the new one after it.
    auto read = [probe](const char* name) { return probe->property(name).value<QColor>(); };
    EXPECT_THAT(read("ink"), IsColor(Palette::ink.resolve(ColorScheme::Dark)));
    // The warning tone is looked up by its enum value and must give the palette's gold, which
    // links the tone list to the named colour.
    EXPECT_THAT(read("warning"), IsColor(Palette::gold.resolve(ColorScheme::Dark)));

    // The setting changes after loading and no events are pumped before the reads, so the bindings
    // have to update during this call.
    harness.defaults().setString(QStringLiteral("ui.theme"), QStringLiteral("light"));
    EXPECT_THAT(read("ink"), IsColor(Palette::ink.resolve(ColorScheme::Light)));
    EXPECT_THAT(read("canvas"), IsColor(Palette::canvas.resolve(ColorScheme::Light)));
    EXPECT_THAT(read("hairline"), IsColor(Palette::hairline.resolve(ColorScheme::Light)));
    EXPECT_THAT(read("warning"), IsColor(Palette::gold.resolve(ColorScheme::Light)));
}

} // namespace
} // namespace qm
