// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/ColorMatchers.h"
#include "harness/LayoutFaults.h"
#include "harness/ManualAnimationClock.h"
#include "harness/ViewHarness.h"
#include "support/EventLoop.h"
#include "ui/Palette.h"
#include "ui/QuillmarshStatusTone.h"

#include <QAccessible>
#include <QQmlProperty>
#include <QSignalSpy>

#include <cmath>

namespace qm {
namespace {

using test::findNamed;
using test::IsColor;
using test::withAlpha;
using test::contrast;

// Loads the module's public components from QML source and checks their appearance, their layout
// and their response to settings, focus and visibility. The fixture puts the shared imports in
// front of each body, so a test writes only the component and then finds its inner parts by object
// name. Settings go through the harness's defaults, and most positions that depend on a layout are
// read after the harness has settled. The progress bar tests either wait for real movement or step
// a clock by hand so that redraws can be counted. Expected colours are for the dark theme unless a
// test loops over both.
class ComponentTest : public test::ViewTest {
protected:
    // The body must hold a single root object, as a QML document has only one. Qt's templates are
    // imported under the name T, so a test can use a bare T.Label or T.Pane without mixing it up
    // with a type of the same name from another import.
    QQuickItem* load(const QString& body) { return harness.loadSource(("import QtQuick\nimport QtQuick.Layouts\nimport QtQuick.Templates as T\nimport Quillmarsh.Ui\n" + body).toUtf8()); }
};

// Every public type of the module, with the least it needs to be drawn.
const char* const components[] = {
    "LiquidGoldButtonStyle { text: \"Save\" }",
    "LiquidGhostButtonStyle { text: \"Cancel\" }",
    "QuillmarshCompactGhostButtonStyle { text: \"More\"; tint: QuillmarshPalette.accent }",
    "QuillmarshDestructiveButtonStyle { text: \"Delete\" }",
    "QuillmarshActionButtonStyle { text: \"Export\"; controlSize: ControlSize.Small }",
    "QuillmarshPrimaryIconButtonStyle { icon.name: \"arrow.up\" }",
    "QuillmarshNeutralIconButtonStyle { icon.name: \"xmark\"; size: 34 }",
    "QuillmarshDestructiveIconButtonStyle { icon.name: \"trash\"; size: 34 }",
    "LiquidGlassAppBackground { width: 300; height: 200 }",
    "GoldProgressBar { width: 200; height: 3 }",
    "QuillmarshStatusSurfaceModifier { tone: QuillmarshStatusTone.Warning; cornerRadius: 12; padding: 10; Text { text: \"Note\" } }",
    "QuillmarshContentSurfaceModifier { cornerRadius: 12; padding: 10; Text { text: \"Card\" } }",
    "QuillmarshFunctionalGlassModifier { cornerRadius: 12; interactive: true; padding: 10; Text { text: \"Glass\" } }",
    "QuillmarshNoticeIcon { systemName: \"info.circle.fill\"; tone: QuillmarshStatusTone.Information }",
    "QuillmarshSectionHeading { width: 300; title: \"Models\"; subtitle: \"Local files\"; systemImage: \"cpu\" }",
    "QuillmarshStatusCapsule { text: \"3 running\" }",
    "QuillmarshSheetHeader { width: 400; systemImage: \"doc.text\"; title: \"Export\"; subtitle: \"Choose a format\"; subtitleLineLimit: 2 }",
    "QuillmarshSheetScaffold { sheetWidth: 460; header: Text { text: \"Header\" } content: Text { text: \"Body\" } footer: Text { text: \"Footer\" } }",
    "QuillmarshTextFieldStyle { placeholderText: \"Search\" }",
    "QuillmarshCheckBox { text: \"Match case\" }",
    "QuillmarshCheckBox { width: 300; text: \"Re-translate from scratch\"; detail: \"Ignore completed chapters\" }",
    "QuillmarshPicker { model: [\"English\", \"Русский\"] }",
    "SymbolImage { systemName: \"waveform\" }",
    "BrandSection { width: 400; title: \"Behaviour\"; systemImage: \"waveform\"\n"
    "  BrandRow { Layout.fillWidth: true; icon: \"waveform\"; title: \"Keep formatting\"; subtitle: \"Bold stays bold\"\n"
    "    SettingSwitch { accessibleTitle: \"Keep formatting\"; onText: \"On\"; offText: \"Off\" } } }",
    "QuillmarshGallery { }",
};

TEST_F(ComponentTest, EveryComponentLoadsWithoutWarningsInBothThemes)
{
    for (const char* theme : {"dark", "light"}) {
        // Set before loading, so each component is created in the theme under test and does not
        // switch to it afterwards.
        harness.defaults().setString(QStringLiteral("ui.theme"), QString::fromLatin1(theme));
        for (const char* component : components) {
            QQuickItem* item = load(QString::fromLatin1(component));
            EXPECT_NE(item, nullptr) << component << " in " << theme;
            // Loading alone draws nothing, so a frame is rendered to bring out faults that appear
            // only in painting.
            harness.grab();
        }
    }
}

TEST_F(ComponentTest, NoticeIconIsA36PointTileInTheToneColour)
{
    const QuillmarshStatusTone tones[] = {QuillmarshStatusTone::Information, QuillmarshStatusTone::Success,
                                          QuillmarshStatusTone::Warning, QuillmarshStatusTone::Danger};
    for (QuillmarshStatusTone tone : tones) {
        // A layout that tries to stretch it and a large surrounding font change nothing.
        QQuickItem* row = load(QStringLiteral(
            "RowLayout { width: 300; height: 120\n"
            "  QuillmarshNoticeIcon { objectName: \"icon\"; systemName: \"bolt.fill\"; tone: %1;"
            " Layout.fillWidth: true; Layout.fillHeight: true } }").arg(int(tone)));
        ASSERT_NE(row, nullptr);
        QQuickItem* icon = findNamed(row, QStringLiteral("icon"));
        // The row is 300 by 120 and both fill flags are set, so an icon without a fixed size would
        // be stretched well past 36.
        EXPECT_DOUBLE_EQ(icon->width(), 36);
        EXPECT_DOUBLE_EQ(icon->height(), 36);
        // One tone colour feeds both parts: the tile uses it at 0.13 opacity and the symbol at
        // full strength. Comparing both with the same value shows that neither keeps a colour of
        // its own when the tone changes.
        const QColor toneColor = color(tone).resolve(ColorScheme::Dark);
        EXPECT_THAT(findNamed(icon, QStringLiteral("tile"))->property("color").value<QColor>(), IsColor(withAlpha(toneColor, 0.13)));
        EXPECT_THAT(findNamed(icon, QStringLiteral("symbol"))->property("color").value<QColor>(), IsColor(toneColor));
        EXPECT_DOUBLE_EQ(findNamed(icon, QStringLiteral("tile"))->property("radius").toDouble(), 11);
    }
}

TEST_F(ComponentTest, ScreenReadersSkipNoticeIconsAndHearTitlesAsHeadings)
{
    QQuickItem* heading = load(QStringLiteral("QuillmarshSectionHeading { width: 300; title: \"Models\"; systemImage: \"cpu\" }"));
    ASSERT_NE(heading, nullptr);
    QQuickItem* icon = findNamed(heading, QStringLiteral("noticeIcon"));
    QQuickItem* title = findNamed(heading, QStringLiteral("title"));
    // Accessible is an attached property, which a plain property call on the item does not find.
    // QQmlProperty can look it up, but it needs the item's QML context to know what the name
    // Accessible refers to.
    EXPECT_TRUE(QQmlProperty(icon, QStringLiteral("Accessible.ignored"), qmlContext(icon)).read().toBool());
    EXPECT_EQ(QQmlProperty(title, QStringLiteral("Accessible.role"), qmlContext(title)).read().toInt(),
              int(QAccessible::Heading));
}

TEST_F(ComponentTest, SectionHeadingLaysOutIconTitleAndSubtitle)
{
    QQuickItem* plain = load(QStringLiteral("QuillmarshSectionHeading { width: 300; title: \"Models\" }"));
    QQuickItem* emptySubtitle = load(QStringLiteral("QuillmarshSectionHeading { width: 300; title: \"Models\"; subtitle: \"\" }"));
    QQuickItem* withIcon = load(QStringLiteral("QuillmarshSectionHeading { width: 300; title: \"Models\"; systemImage: \"cpu\" }"));
    // The three headings come from separate loads and are compared with one another, so the
    // earlier ones must still be alive after the later loads.
    ASSERT_TRUE(plain && emptySubtitle && withIcon);
    // The title's position is set by a layout, so it is read only after the layouts have run.
    harness.settle();

    // No symbol: the title starts at the leading edge; with one, after the 36-point tile and 10 points.
    EXPECT_DOUBLE_EQ(findNamed(plain, QStringLiteral("title"))->mapToItem(plain, QPointF()).x(), 0);
    EXPECT_DOUBLE_EQ(findNamed(withIcon, QStringLiteral("title"))->mapToItem(withIcon, QPointF()).x(), 46);
    EXPECT_DOUBLE_EQ(findNamed(withIcon, QStringLiteral("title"))->mapToItem(withIcon, QPointF()).y(), 0);
    // An empty subtitle draws exactly like none.
    EXPECT_FALSE(findNamed(emptySubtitle, QStringLiteral("subtitle"))->isVisible());
    // Being invisible is not enough: spacing left over for the hidden subtitle would show up here
    // as extra height.
    EXPECT_DOUBLE_EQ(emptySubtitle->implicitHeight(), plain->implicitHeight());

    QQuickItem* title = findNamed(plain, QStringLiteral("title"));
    EXPECT_EQ(title->property("font").value<QFont>().pixelSize(), 15);
    EXPECT_THAT(title->property("color").value<QColor>(), IsColor(Palette::ink.resolve(ColorScheme::Dark)));
}

TEST_F(ComponentTest, LongSubtitleWrapsAndPushesContentDown)
{
    // Four copies make more than 200 characters, far more than three lines can hold at a width of
    // 220.
    const QString longText = QStringLiteral("Models are kept on this computer and checked before use; ").repeated(4);
    QQuickItem* column = load(QStringLiteral(
        "ColumnLayout { width: 220\n"
        "  QuillmarshSectionHeading { objectName: \"heading\"; title: \"Models\"; subtitle: \"%1\"; Layout.fillWidth: true }\n"
        "  Rectangle { objectName: \"below\"; implicitWidth: 10; implicitHeight: 10 } }").arg(longText));
    ASSERT_NE(column, nullptr);
    harness.settle();
    QQuickItem* subtitle = findNamed(column, QStringLiteral("subtitle"));
    EXPECT_GT(subtitle->property("lineCount").toInt(), 3);
    // More than three lines could still end in an ellipsis, so the text must also be uncut.
    EXPECT_FALSE(subtitle->property("truncated").toBool());
    QQuickItem* heading = findNamed(column, QStringLiteral("heading"));
    // These two checks work together. The first keeps the next item clear of the heading's
    // reported height, and the second makes sure that this height really holds the whole subtitle.
    // If the heading reported too little, the text could run over the item below even though the
    // first check passed.
    EXPECT_GE(findNamed(column, QStringLiteral("below"))->y(), heading->y() + heading->height());
    // The subtitle's bottom edge is mapped into the heading, because its own y is relative to
    // whatever item contains it.
    EXPECT_GE(heading->height(), subtitle->mapToItem(heading, QPointF(0, subtitle->height())).y());
}

TEST_F(ComponentTest, StatusCapsuleIsAPaddedPillThatGrowsWithItsText)
{
    QQuickItem* shortCapsule = load(QStringLiteral("QuillmarshStatusCapsule { text: \"Live\" }"));
    QQuickItem* longCapsule = load(QStringLiteral("QuillmarshStatusCapsule { text: \"Listening to the system audio\" }"));
    ASSERT_TRUE(shortCapsule && longCapsule);
    QQuickItem* label = findNamed(shortCapsule, QStringLiteral("capsuleText"));
    const QFont font = label->property("font").value<QFont>();
    EXPECT_EQ(font.pixelSize(), 12);
    EXPECT_EQ(font.weight(), QFont::Medium);
    // The row lays its items out on whole points.
    EXPECT_NEAR(shortCapsule->implicitWidth(), label->implicitWidth() + 22, 1);
    EXPECT_NEAR(shortCapsule->implicitHeight(), label->implicitHeight() + 14, 1);
    EXPECT_GT(longCapsule->implicitWidth(), shortCapsule->implicitWidth());
    // A radius far above half the height asks for fully round ends, however tall the capsule
    // becomes.
    EXPECT_DOUBLE_EQ(shortCapsule->property("cornerRadius").toDouble(), 999);
}

TEST_F(ComponentTest, CapsuleLaysCustomContentInARow)
{
    // Children written inside the capsule take the place of its text, and the test never sets text
    // here.
    QQuickItem* capsule = load(QStringLiteral(
        "QuillmarshStatusCapsule {\n"
        "  Rectangle { objectName: \"dot\"; implicitWidth: 8; implicitHeight: 8 }\n"
        "  T.Label { objectName: \"count\"; text: \"3 running\" } }"));
    ASSERT_NE(capsule, nullptr);
    QQuickItem* dot = findNamed(capsule, QStringLiteral("dot"));
    QQuickItem* count = findNamed(capsule, QStringLiteral("count"));
    // The label sets no font of its own, so the 12 pixels must come down to it from the capsule.
    EXPECT_EQ(count->property("font").value<QFont>().pixelSize(), 12);
    // The distance from the dot's right edge to the label's left edge, which is the row's spacing.
    EXPECT_DOUBLE_EQ(count->x() - (dot->x() + dot->width()), 7);
    // Centred vertically.
    EXPECT_NEAR(dot->y() + dot->height() / 2, count->y() + count->height() / 2, 0.5);
}

TEST_F(ComponentTest, ProgressBarRestsInTheMiddleUnderReduceMotion)
{
    // Set before loading, so the bar starts at rest and has no sweep to stop.
    harness.defaults().setBoolean(QStringLiteral("ui.reduceMotion"), true);
    QQuickItem* bar = load(QStringLiteral("GoldProgressBar { width: 400; height: 3 }"));
    ASSERT_NE(bar, nullptr);
    QQuickItem* highlight = findNamed(bar, QStringLiteral("highlight"));
    EXPECT_DOUBLE_EQ(bar->property("phase").toDouble(), 0.5);
    // The highlight is 0.35 of the bar's width. With its left edge at 130 it leaves 130 points
    // free on each side (130 + 140 + 130 = 400), which is the exact middle.
    EXPECT_DOUBLE_EQ(highlight->width(), 140);
    EXPECT_DOUBLE_EQ(highlight->x(), 130);  // 0.325 of the width
    // Nothing moves the phase while the sweep does not run.
    QObject* sweep = findNamed<QObject>(bar, QStringLiteral("sweep"));
    ASSERT_NE(sweep, nullptr);
    // Handles whatever is queued, so a start that was merely postponed would show in the checks
    // below.
    test::drainMainThread();
    EXPECT_FALSE(sweep->property("running").toBool());
    EXPECT_DOUBLE_EQ(bar->property("phase").toDouble(), 0.5);
}

TEST_F(ComponentTest, ProgressBarSweepsWhenMotionIsAllowed)
{
    QQuickItem* bar = load(QStringLiteral("GoldProgressBar { width: 400; height: 3 }"));
    ASSERT_NE(bar, nullptr);
    QQuickItem* highlight = findNamed(bar, QStringLiteral("highlight"));
    const double start = highlight->x();
    // Waits for 20 points of movement in real time, so a small correction of the position during
    // layout does not pass for a sweep.
    EXPECT_TRUE(QM_PUMP_UNTIL(highlight->x() > start + 20));
    // The sweep starts just outside the leading edge and ends just outside the trailing one.
    EXPECT_GE(highlight->x(), -140);
    // At -140 the 140-point highlight lies wholly before the bar, and at 400 it has just left it.
    // A position outside these limits would be time spent moving where nothing can be seen.
    EXPECT_LE(highlight->x(), 400);

    // Turning reduce motion on stops it in the middle.
    harness.defaults().setBoolean(QStringLiteral("ui.reduceMotion"), true);
    // Read straight after the write with no events in between, so the phase must drop to the
    // middle at once and not finish its sweep first.
    EXPECT_DOUBLE_EQ(bar->property("phase").toDouble(), 0.5);
}

// Under the software renderer every frame the bar moves is drawn on the
// processor a job beside it needs: it never animates frame by frame (the
// clock that drives frame animations, stepped by hand here, moves it at most
// a few times a second), its timed steps come at most five times a second, a
// change of the progress it is given moves it at once, and nothing moves it
// while it or its window is hidden.
TEST_F(ComponentTest, ProgressBarRedrawsAFewTimesASecondAndNeverWhileHidden)
{
    // Created before the bar is loaded, so the hand-stepped clock is already in charge when the
    // bar's animations start.
    test::ManualAnimationClock clock;
    QQuickItem* bar = load(QStringLiteral("GoldProgressBar { width: 400; height: 3 }"));
    ASSERT_NE(bar, nullptr);
    QQuickItem* highlight = findNamed(bar, QStringLiteral("highlight"));
    QObject* sweep = findNamed<QObject>(bar, QStringLiteral("sweep"));
    ASSERT_NE(sweep, nullptr);
    int moves = 0;
    // Each change of x counts as one redraw, since moving the highlight makes its window paint
    // again.
    QObject::connect(highlight, &QQuickItem::xChanged, highlight, [&moves] { ++moves; });
    // Lets the bar finish whatever it does on starting before the clock is stepped.
    test::drainMainThread();

    clock.advance(3000);
    // The limit is 15 moves. An animation advancing at 60 frames a second would make about 180 in
    // the same time and fail clearly.
    EXPECT_LE(moves, 3 * 5) << "frames drawn in three seconds";
    EXPECT_TRUE(sweep->property("running").toBool());
    // With at least 2000 ms between timed steps, the bar moves by itself no more than once every
    // two seconds, far below the limit above.
    EXPECT_GE(sweep->property("interval").toInt(), 2000);
    const qreal before = highlight->x();
    // Progress is a piece of text, so any difference in the wording counts as a change, not only a
    // new number.
    bar->setProperty("progress", u"Transcribing · 40 %"_qs);
    EXPECT_NE(highlight->x(), before) << "a progress change moves the highlight";
    // Progress that keeps coming draws no frame for the bar alone: each
    // change starts the timed step's countdown afresh (a whole interval).
    QSignalSpy countdown(sweep, SIGNAL(runningChanged()));
    bar->setProperty("progress", u"Transcribing · 41 %"_qs);
    // A restart shows as two changes of the running state, to false and back to true. None at all
    // would mean that the old countdown had gone on and could move the bar soon after this change.
    EXPECT_EQ(countdown.count(), 2) << "stopped and started again";
    EXPECT_TRUE(sweep->property("running").toBool());
    // The same progress said again (the service tells every change of its
    // state, most of which leave the note as it was) is no change.
    moves = 0;
    bar->setProperty("progress", u"Transcribing · 41 %"_qs);
    EXPECT_EQ(moves, 0);

    // Hiding and showing the bar are each checked, because a sweep that stops but does not resume
    // would leave a visible bar standing still.
    bar->setVisible(false);
    EXPECT_FALSE(sweep->property("running").toBool()) << "hidden bar";
    bar->setVisible(true);
    EXPECT_TRUE(sweep->property("running").toBool());
    harness.window().hide();
    // The window's visibility is checked only after pending events are handled, unlike the bar's
    // own, which must take effect at once.
    test::drainMainThread();
    EXPECT_FALSE(sweep->property("running").toBool()) << "hidden window";
}

TEST_F(ComponentTest, ProgressBarOfZeroWidthDrawsNothing)
{
    // The bar sits in an item of normal size, so the harness still has something to draw while the
    // bar itself has no width.
    QQuickItem* bar = load(QStringLiteral("Item { width: 100; height: 20; GoldProgressBar { objectName: \"bar\"; width: 0; height: 3 } }"));
    ASSERT_NE(bar, nullptr);
    harness.grab();
    // The highlight is a share of the bar's width with no minimum, so nothing can stick out of an
    // empty bar.
    EXPECT_DOUBLE_EQ(findNamed(bar, QStringLiteral("highlight"))->width(), 0);
}

// The checkbox's box stands out from the surface in both themes (the style's
// own box vanished on the dark one), and its label and detail begin after the
// box instead of under it.
TEST_F(ComponentTest, CheckBoxIsVisibleInBothThemesAndItsLabelClearsTheBox)
{
    for (const char* theme : {"dark", "light"}) {
        SCOPED_TRACE(theme);
        harness.defaults().setString(QStringLiteral("ui.theme"), QString::fromLatin1(theme));
        // The palette is resolved for the theme of this pass, so the contrast is measured against
        // the surface that the checkbox is meant for.
        const ColorScheme scheme = QLatin1String(theme) == QLatin1String("dark") ? ColorScheme::Dark : ColorScheme::Light;
        QQuickItem* box = load(QStringLiteral(
            "QuillmarshCheckBox { width: 320; text: \"Re-translate from scratch\";"
            " detail: \"Ignore completed chapters and replace existing translations\" }"));
        ASSERT_NE(box, nullptr);
        harness.settle();
        QQuickItem* indicator = findNamed(box, QStringLiteral("checkBoxIndicator"));
        ASSERT_NE(indicator, nullptr);
        const QColor border = indicator->property("border").value<QObject*>()->property("color").value<QColor>();
        EXPECT_GE(contrast(border, Palette::surface.resolve(scheme)), 3.0);
        // The box and the texts need not share a parent, so their edges are compared in scene
        // coordinates.
        const qreal boxRight = indicator->mapToScene(QPointF(indicator->width(), 0)).x();
        for (const char* part : {"checkBoxLabel", "checkBoxDetail"}) {
            QQuickItem* text = findNamed(box, QString::fromLatin1(part));
            ASSERT_NE(text, nullptr) << part;
            EXPECT_TRUE(text->isVisible()) << part;
            // The text may start exactly at the box's right edge, but not before it.
            EXPECT_GE(text->mapToScene(QPointF(0, 0)).x(), boxRight) << part;
            EXPECT_GE(contrast(text->property("color").value<QColor>(), Palette::surface.resolve(scheme)), 3.0) << part;
        }
        EXPECT_THAT(test::layoutFaults(box), ::testing::IsEmpty());
    }
}

TEST_F(ComponentTest, TextFieldBorderFollowsKeyboardFocusAtOnce)
{
    QQuickItem* form = load(QStringLiteral(
        "Column { width: 300\n"
        "  QuillmarshTextFieldStyle { objectName: \"first\"; width: 300 }\n"
        "  QuillmarshTextFieldStyle { objectName: \"second\"; width: 300 } }"));
    ASSERT_NE(form, nullptr);
    QQuickItem* first = findNamed(form, QStringLiteral("first"));
    QQuickItem* second = findNamed(form, QStringLiteral("second"));
    auto surface = [](QQuickItem* field) { return findNamed(field, QStringLiteral("inputSurface")); };
    // The border is looked up afresh on each call, so the checks after a change of focus read the
    // current width and colour.
    auto border = [&](QQuickItem* field) { return surface(field)->property("border").value<QObject*>(); };

    // The look without focus is recorded first, to show that the thicker accent border below comes
    // from the focus.
    EXPECT_DOUBLE_EQ(border(first)->property("width").toDouble(), 1);
    EXPECT_THAT(border(first)->property("color").value<QColor>(), IsColor(Palette::hairline.resolve(ColorScheme::Dark)));
    EXPECT_THAT(surface(first)->property("color").value<QColor>(), IsColor(Palette::surfaceRaised.resolve(ColorScheme::Dark)));

    first->forceActiveFocus();
    // No events are processed after the focus moves, so a border that faded in would still be
    // between its two states here and fail.
    EXPECT_DOUBLE_EQ(border(first)->property("width").toDouble(), 1.5);
    EXPECT_THAT(border(first)->property("color").value<QColor>(), IsColor(Palette::accent.resolve(ColorScheme::Dark)));

    second->forceActiveFocus();
    // Only one item can hold the active focus, so giving it to the second field must also return
    // the first one to its thin border.
    EXPECT_DOUBLE_EQ(border(first)->property("width").toDouble(), 1);
    EXPECT_DOUBLE_EQ(border(second)->property("width").toDouble(), 1.5);
}

TEST_F(ComponentTest, TextFieldKeepsItsFontAndBoxWhateverSurroundsIt)
{
    // A template pane passes its font on to the controls inside it, for each attribute that they
    // do not set themselves. The field must therefore fix its size and also turn italic off
    // explicitly; setting only the size would let the slant through.
    QQuickItem* pane = load(QStringLiteral(
        "T.Pane { font.pixelSize: 22; font.italic: true; width: 300; height: 80\n"
        "  QuillmarshTextFieldStyle { objectName: \"field\"; text: \"hello\"; enabled: false } }"));
    ASSERT_NE(pane, nullptr);
    QQuickItem* field = findNamed(pane, QStringLiteral("field"));
    const QFont font = field->property("font").value<QFont>();
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_FALSE(font.italic());
    // The field is disabled as well, so this also shows that its text is not greyed.
    EXPECT_THAT(field->property("color").value<QColor>(), IsColor(Palette::ink.resolve(ColorScheme::Dark)));
    // Disabled: the same box, no look of its own.
    EXPECT_DOUBLE_EQ(field->opacity(), 1.0);
    EXPECT_THAT(findNamed(field, QStringLiteral("inputSurface"))->property("color").value<QColor>(),
                IsColor(Palette::surfaceRaised.resolve(ColorScheme::Dark)));
}

} // namespace
} // namespace qm
