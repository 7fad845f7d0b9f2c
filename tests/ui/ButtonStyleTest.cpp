// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/ColorMatchers.h"
#include "harness/ViewHarness.h"
#include "support/EventLoop.h"
#include "ui/ButtonRole.h"
#include "ui/ControlSize.h"
#include "ui/Palette.h"


namespace qm {
namespace {

using test::findNamed;
using test::IsColor;
using test::withAlpha;

// Loads button styles from small pieces of QML and checks their opacity, press feedback, label
// colours, fonts and choice of look. The tests find the inner parts by object name, such as
// "glass", "goldPlate" or "label", so renaming one of these in the QML breaks them. Theme and
// reduce motion are set through the harness's defaults, either before a button is loaded or while
// it is alive to see it follow. Where a test writes no theme, the expected colours are resolved
// for dark.
const char* const textStyles[] = {"LiquidGoldButtonStyle", "LiquidGhostButtonStyle",
                                  "QuillmarshCompactGhostButtonStyle", "QuillmarshDestructiveButtonStyle",
                                  "QuillmarshActionButtonStyle"};

class ButtonStyleTest : public test::ViewTest {
protected:
    // The extra text goes inside the braces after the text property, so it may hold several
    // properties separated by semicolons. It must not set text again, since QML refuses a property
    // that is assigned twice. Style and extra are filled in by one arg call, so a percent marker
    // inside either is not replaced a second time.
    QQuickItem* button(const QString& style, const QString& extra = {})
    {
        return harness.loadSource(QStringLiteral("import QtQuick\nimport Quillmarsh.Ui\n%1 { text: \"Save\"; %2 }")
                                      .arg(style, extra)
                                      .toUtf8());
    }
    // A missing item gives an invalid colour instead of a null dereference, so a renamed part
    // fails the comparison and the test goes on. An invalid QColor reports an alpha of 255, so it
    // cannot pass for a fully transparent tint either.
    static QColor colorOf(QQuickItem* root, const char* name, const char* property = "color")
    {
        QQuickItem* item = findNamed(root, QString::fromLatin1(name));
        return item ? item->property(property).value<QColor>() : QColor();
    }
};

TEST_F(ButtonStyleTest, DisabledButtonsDrawAtReducedOpacityWithANonInteractiveSurface)
{
    for (const char* style : textStyles) {
        QQuickItem* control = button(QString::fromLatin1(style), QStringLiteral("enabled: false"));
        ASSERT_NE(control, nullptr) << style;
        EXPECT_DOUBLE_EQ(control->opacity(), 0.46) << style;
        QQuickItem* glass = findNamed(control, QStringLiteral("glass"));
        ASSERT_NE(glass, nullptr) << style;
        EXPECT_FALSE(glass->property("interactive").toBool()) << style;
    }
    // The gold plate keeps its fill when disabled; only the opacity changes.
    QQuickItem* gold = button(QStringLiteral("LiquidGoldButtonStyle"), QStringLiteral("enabled: false"));
    // The control's opacity multiplies what its parts draw, so the plate, still at 0.92, shows at
    // about 0.42 (0.92 times 0.46) while the button is disabled.
    EXPECT_THAT(colorOf(gold, "goldPlate"), IsColor(withAlpha(Palette::accent.resolve(ColorScheme::Dark), 0.92)));
    // An enabled button of the same style is fully opaque, so the dimming above comes from being
    // disabled and not from the style.
    EXPECT_DOUBLE_EQ(button(QStringLiteral("LiquidGoldButtonStyle"))->opacity(), 1.0);
}

// The shade is the opacity of the dark overlay while the button is pressed. Zero means that the
// overlay is present but invisible: the test looks it up for each style and reads its opacity.
struct PressCase {
    const char* style;
    double shade;
};

TEST_F(ButtonStyleTest, PressingShrinksAndDarkensAtOnceUnderReduceMotion)
{
    // This has to be set before the presses. With motion allowed the scale would still be on its
    // way when it is read on the next line.
    harness.defaults().setBoolean(QStringLiteral("ui.reduceMotion"), true);
    const PressCase cases[] = {{"LiquidGoldButtonStyle", 0.07},
                               {"LiquidGhostButtonStyle", 0.04},
                               {"QuillmarshCompactGhostButtonStyle", 0.04},
                               {"QuillmarshDestructiveButtonStyle", 0.0},
                               {"QuillmarshActionButtonStyle", 0.04}};
    for (const PressCase& c : cases) {
        QQuickItem* control = button(QString::fromLatin1(c.style));
        ASSERT_NE(control, nullptr) << c.style;
        // Setting the property directly needs no pointer events and leaves the button down until
        // the test lets it go.
        control->setProperty("down", true);
        EXPECT_DOUBLE_EQ(control->scale(), 0.97) << c.style;
        EXPECT_NEAR(findNamed(control, QStringLiteral("pressShade"))->opacity(), c.shade, 1e-9) << c.style;
        control->setProperty("down", false);
        // The release is checked for the full size too, so a style that shrinks and stays small
        // fails.
        EXPECT_DOUBLE_EQ(control->scale(), 1.0) << c.style;
    }
}

TEST_F(ButtonStyleTest, PressingAnimatesTheScaleWhenMotionIsAllowed)
{
    QQuickItem* control = button(QStringLiteral("LiquidGoldButtonStyle"));
    ASSERT_NE(control, nullptr);
    control->setProperty("down", true);
    // Read before any events are processed. An animated scale has hardly left 1.0 at this point,
    // while one that jumped would already be at 0.97.
    EXPECT_GT(control->scale(), 0.97);
    EXPECT_TRUE(QM_PUMP_UNTIL(qFuzzyCompare(control->scale(), 0.97)));
    // Disabling is never animated.
    control->setProperty("enabled", false);
    EXPECT_DOUBLE_EQ(control->opacity(), 0.46);
}

// The extra field is QML placed inside the button. The expected colour is kept unresolved so that
// one row can serve both themes.
struct LabelCase {
    const char* style;
    const char* extra;
    DynamicColor expected;
};

TEST_F(ButtonStyleTest, LabelColourFollowsStyleAndRole)
{
    // The gold style keeps its label colour whatever the role. The ghost style changes only for
    // the destructive role, and the compact style shows its tint unless the role is destructive,
    // which overrides the tint.
    const LabelCase cases[] = {
        {"LiquidGoldButtonStyle", "", Palette::onAccent},
        {"LiquidGoldButtonStyle", "role: ButtonRole.Destructive", Palette::onAccent},
        {"LiquidGhostButtonStyle", "", Palette::ink},
        {"LiquidGhostButtonStyle", "role: ButtonRole.Cancel", Palette::ink},
        {"LiquidGhostButtonStyle", "role: ButtonRole.Destructive", Palette::danger},
        {"QuillmarshCompactGhostButtonStyle", "tint: QuillmarshPalette.teal", Palette::teal},
        {"QuillmarshCompactGhostButtonStyle", "tint: QuillmarshPalette.teal; role: ButtonRole.Cancel", Palette::teal},
        {"QuillmarshCompactGhostButtonStyle", "tint: QuillmarshPalette.teal; role: ButtonRole.Destructive", Palette::danger},
        {"QuillmarshDestructiveButtonStyle", "", Palette::danger},
    };
    for (ColorScheme scheme : {ColorScheme::Dark, ColorScheme::Light}) {
        // The theme stays in force for every button loaded in this pass.
        harness.defaults().setString(QStringLiteral("ui.theme"),
                                     scheme == ColorScheme::Dark ? QStringLiteral("dark") : QStringLiteral("light"));
        for (const LabelCase& c : cases) {
            QQuickItem* control = button(QString::fromLatin1(c.style), QString::fromLatin1(c.extra));
            ASSERT_NE(control, nullptr) << c.style << " " << c.extra;
            EXPECT_THAT(colorOf(control, "label"), IsColor(c.expected.resolve(scheme))) << c.style << " " << c.extra;
        }
    }
}

TEST_F(ButtonStyleTest, GoldPlateIsMoreOpaqueWithABrighterRimInLight)
{
    QQuickItem* dark = button(QStringLiteral("LiquidGoldButtonStyle"));
    EXPECT_THAT(colorOf(dark, "goldPlate"), IsColor(withAlpha(Palette::accent.resolve(ColorScheme::Dark), 0.92)));
    // The border is a grouped property that QML exposes as an object of its own, so its colour
    // takes two reads: first the object, then the colour on it.
    EXPECT_THAT(findNamed(dark, QStringLiteral("styleBorder"))->property("border").value<QObject*>()->property("color").value<QColor>(),
                IsColor(QColor::fromRgbF(1, 1, 1, 0.22)));

    // The button loaded above is kept while the theme changes under it, so the following checks
    // show that its colours follow live and are not fixed at loading. Despite its name, the
    // variable now holds a button in the light theme.
    harness.defaults().setString(QStringLiteral("ui.theme"), QStringLiteral("light"));
    EXPECT_THAT(colorOf(dark, "goldPlate"), IsColor(withAlpha(Palette::accent.resolve(ColorScheme::Light), 0.96)));
    EXPECT_THAT(findNamed(dark, QStringLiteral("styleBorder"))->property("border").value<QObject*>()->property("color").value<QColor>(),
                IsColor(QColor::fromRgbF(1, 1, 1, 0.34)));
    EXPECT_THAT(colorOf(dark, "label"), IsColor(QColor(255, 255, 255)));
}

// The look is the name that the style reports for its choice. The height is a lower limit, and the
// test also keeps the real height within one point of it.
struct ActionCase {
    ControlSize size;
    ButtonRole role;
    const char* look;
    DynamicColor label;
    double minimumHeight;
};

TEST_F(ButtonStyleTest, ActionStyleChoosesItsLookFromControlSizeAndRole)
{
    // The size decides first: mini and small give the compact look, even for the destructive role.
    // From regular upwards the role decides, with destructive getting its own look and the others
    // tried here the ghost one. A destructive compact button therefore shows its role in the label
    // colour alone.
    const ActionCase cases[] = {
        {ControlSize::Mini, ButtonRole::Destructive, "compactGhost", Palette::danger, 30},
        {ControlSize::Small, ButtonRole::Destructive, "compactGhost", Palette::danger, 30},
        {ControlSize::Small, ButtonRole::None, "compactGhost", Palette::ink, 30},
        {ControlSize::Regular, ButtonRole::Destructive, "destructive", Palette::danger, 40},
        {ControlSize::Regular, ButtonRole::None, "ghost", Palette::ink, 40},
        {ControlSize::Large, ButtonRole::Cancel, "ghost", Palette::ink, 40},
        {ControlSize::ExtraLarge, ButtonRole::Destructive, "destructive", Palette::danger, 40},
    };
    for (const ActionCase& c : cases) {
        // Size and role are passed as the numbers of the C++ enums, so the test depends on QML
        // giving those numbers the same meaning.
        QQuickItem* control = button(QStringLiteral("QuillmarshActionButtonStyle"),
                                     QStringLiteral("controlSize: %1; role: %2").arg(int(c.size)).arg(int(c.role)));
        ASSERT_NE(control, nullptr);
        const std::string label = c.look + std::string(" size ") + std::to_string(int(c.size));
        EXPECT_EQ(control->property("look").toString(), QString::fromLatin1(c.look)) << label;
        EXPECT_THAT(colorOf(control, "label"), IsColor(c.label.resolve(ColorScheme::Dark))) << label;
        EXPECT_GE(control->implicitHeight(), c.minimumHeight) << label;
        // With a minimum of 40, a height of 40.5 passes and one of 41 does not. This catches
        // padding that makes a button grow as well as one that is too low.
        EXPECT_LT(control->implicitHeight(), c.minimumHeight + 1) << label;
        // Only the destructive look tints its glass red; the compact form never does.
        const QColor tint = colorOf(control, "glassTint");
        if (QString::fromLatin1(c.look) == QLatin1String("destructive"))
            EXPECT_THAT(tint, IsColor(withAlpha(Palette::danger.resolve(ColorScheme::Dark), 0.10))) << label;
        else
            EXPECT_EQ(tint.alpha(), 0) << label;
    }
}

TEST_F(ButtonStyleTest, CallerFontAndColourOverrideTheStyle)
{
    // Both values are set on the button but read from its label, so the test covers their way from
    // the control to the text inside it.
    QQuickItem* control = button(QStringLiteral("LiquidGhostButtonStyle"),
                                 QStringLiteral("font.pixelSize: 20; foreground: \"#123456\""));
    ASSERT_NE(control, nullptr);
    QQuickItem* label = findNamed(control, QStringLiteral("label"));
    EXPECT_EQ(label->property("font").value<QFont>().pixelSize(), 20);
    EXPECT_THAT(label->property("color").value<QColor>(), IsColor(QColor(0x12, 0x34, 0x56)));
}

TEST_F(ButtonStyleTest, StylesUseTheirOwnLabelFontsWhateverTheSurroundingFont)
{
    struct FontCase {
        const char* style;
        int pixelSize;
        int weight;
    };
    // Nothing in the loaded source sets a font, so these are the styles' own choices. Only the
    // compact style is smaller than 13 pixels, and only the gold one is heavier than medium.
    const FontCase cases[] = {{"LiquidGoldButtonStyle", 13, QFont::DemiBold},
                              {"LiquidGhostButtonStyle", 13, QFont::Medium},
                              {"QuillmarshCompactGhostButtonStyle", 12, QFont::Medium},
                              {"QuillmarshDestructiveButtonStyle", 13, QFont::Medium}};
    for (const FontCase& c : cases) {
        QQuickItem* control = button(QString::fromLatin1(c.style));
        const QFont font = findNamed(control, QStringLiteral("label"))->property("font").value<QFont>();
        EXPECT_EQ(font.pixelSize(), c.pixelSize) << c.style;
        EXPECT_EQ(font.weight(), c.weight) << c.style;
    }
}

// A button that elides its label and that a layout holds narrower than it (a
// long chat title in the chat screen's header) cuts the label within its own
// edges; one given room shows it whole.
TEST_F(ButtonStyleTest, ALabelWiderThanItsButtonIsCutWithinIt)
{
    // The two limits lie on either side of the title's natural width: 120 forces a cut and 600
    // leaves room. The row is 800 wide, so it is the limit and not the row that holds the button
    // back.
    for (const int maximum : {120, 600}) {
        SCOPED_TRACE(maximum);
        QQuickItem* root = harness.loadSource(
            QStringLiteral("import QtQuick\nimport QtQuick.Layouts\nimport Quillmarsh.Ui\n"
                           "RowLayout { width: 800\n"
                           "  LiquidGhostButtonStyle { objectName: \"titled\"; Layout.maximumWidth: %1; icon.name: \"clock\"\n"
                           "    elidesLabel: true\n"
                           "    text: \"Please summarise the meeting notes about the garden budget\" } }")
                .arg(maximum)
                .toUtf8());
        ASSERT_NE(root, nullptr);
        // Layouts place their children in a later pass, so positions and widths mean nothing
        // before this.
        harness.settle();
        QQuickItem* control = findNamed(root, QStringLiteral("titled"));
        QQuickItem* label = findNamed(control, QStringLiteral("label"));
        ASSERT_NE(label, nullptr);
        // The label's own position is relative to its parent, which need not be the button.
        // Mapping its rectangle into the button makes the edges comparable.
        const QRectF inButton = label->mapRectToItem(control, QRectF(0, 0, label->width(), label->height()));
        EXPECT_GE(inButton.left(), 0.0);
        EXPECT_LE(inButton.right(), control->width());
        // The 400 only tells the two passes apart: true is expected for 120 and false for 600.
        EXPECT_EQ(label->property("truncated").toBool(), maximum < 400);
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

} // namespace
} // namespace qm
