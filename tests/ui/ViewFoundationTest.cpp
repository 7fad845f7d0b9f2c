// SPDX-License-Identifier: GPL-3.0-or-later
#include "example/ExampleJobController.h"
#include "example/ExampleJobViewModel.h"
#include "harness/ColorMatchers.h"
#include "harness/ViewHarness.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "ui/Palette.h"
#include "support/EventLoop.h"

#include <QTest>

namespace qm {
namespace {

using test::findNamed;

// The view model and the fakes it observes outlive the view: they are declared
// before the harness, so the harness (and the view in it) goes first.
class ViewFoundationTest : public ::testing::Test {
protected:
    // Runs after each test of this fixture, while the harness still exists, so a single QML
    // warning fails a test whose own expectations all held.
    void TearDown() override { EXPECT_THAT(harness.warnings(), ::testing::IsEmpty()); }

    // The view gets a pointer to the fixture's view model as an initial property, so it is set
    // from the start and the view does not own it. The extra import makes the example module's
    // types known.
    QQuickItem* loadCard()
    {
        return harness.load(QStringLiteral("ExampleJobCard"), {{QStringLiteral("viewModel"), QVariant::fromValue(&viewModel)}},
                            {QStringLiteral("QuillmarshTest.Example")});
    }

    test::FakeExampleJobController controller;
    // Built from the controller, so it has to be declared after it.
    test::ExampleJobViewModel viewModel{controller};
    test::ViewHarness harness;
};

TEST_F(ViewFoundationTest, ViewShowsItsViewModelAndRedrawsWhenTheControllerPublishes)
{
    // Published before the card is loaded: the first drawing must pick up state that already
    // exists, while the second publish below tests the update of a live view.
    controller.publish(true, QStringLiteral("Transcribing part 2 of 5…"));
    QQuickItem* card = loadCard();
    ASSERT_NE(card, nullptr);
    QQuickItem* heading = findNamed(card, QStringLiteral("heading"));
    EXPECT_EQ(heading->property("title").toString(), QStringLiteral("Transcription"));
    EXPECT_EQ(heading->property("subtitle").toString(), QStringLiteral("Transcribing part 2 of 5…"));
    EXPECT_EQ(card->property("tone").toInt(), int(QuillmarshStatusTone::Information));

    // The final `true` is what turns the tone to Danger. The heading found earlier is read again
    // without a reload or pumping, so the change must arrive during the call.
    controller.publish(false, QStringLiteral("The engine stopped."), true);
    EXPECT_EQ(heading->property("subtitle").toString(), QStringLiteral("The engine stopped."));
    EXPECT_EQ(card->property("tone").toInt(), int(QuillmarshStatusTone::Danger));
    EXPECT_THAT(findNamed(card, QStringLiteral("surfaceBorder"))->property("border").value<QObject*>()->property("color").value<QColor>(),
                test::IsColor(test::withAlpha(Palette::danger.resolve(ColorScheme::Dark), 0.24)));
}

TEST_F(ViewFoundationTest, ClickingTheViewsButtonReachesTheController)
{
    controller.publish(true, QStringLiteral("Working"));
    QQuickItem* card = loadCard();
    ASSERT_NE(card, nullptr);
    QQuickItem* button = findNamed(card, QStringLiteral("cancelButton"));
    ASSERT_TRUE(button->isEnabled());
    // The click is sent to the window, so the button's centre is mapped from its own coordinates
    // to those of the scene.
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QTest::mouseClick(&harness.window(), Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(controller.cancelCalls, 1);

    controller.publish(false, QStringLiteral("Done"));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_DOUBLE_EQ(button->opacity(), 0.46);
    // The same point is clicked again while the button is disabled; the count staying at 1 shows
    // that the click did not reach the controller.
    QTest::mouseClick(&harness.window(), Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(controller.cancelCalls, 1);
}

TEST_F(ViewFoundationTest, TextsAreReadAgainWhenTheInterfaceLanguageChanges)
{
    QQuickItem* card = loadCard();
    ASSERT_NE(card, nullptr);
    QQuickItem* heading = findNamed(card, QStringLiteral("heading"));
    QQuickItem* button = findNamed(card, QStringLiteral("cancelButton"));
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("Cancel"));

    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("ru"));
    // The new texts may need turns of the event loop, so the test waits for the heading. The
    // button is then read at once, as both have to change together.
    ASSERT_TRUE(QM_PUMP_UNTIL(heading->property("title").toString() == QStringLiteral("Расшифровка")));
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("Отмена"));
}

TEST_F(ViewFoundationTest, TheListModelGivesOneRowPerStepAndFollowsTheController)
{
    controller.publishSteps({{QStringLiteral("Prepare the audio"), true}, {QStringLiteral("Transcribe"), false}});
    QQuickItem* card = loadCard();
    ASSERT_NE(card, nullptr);
    QQuickItem* steps = findNamed(card, QStringLiteral("steps"));
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->property("count").toInt(), 2);
    // Kept to compare with the height once a third step has been added.
    const qreal twoRowsHeight = card->implicitHeight();
    EXPECT_EQ(viewModel.steps()->data(viewModel.steps()->index(1), test::ExampleJobStepsModel::TitleRole),
              QStringLiteral("Transcribe"));

    controller.publishSteps({{QStringLiteral("Prepare the audio"), true}, {QStringLiteral("Transcribe"), true},
                             {QStringLiteral("Export"), false}});
    EXPECT_EQ(steps->property("count").toInt(), 3);
    // Row 1 was published as not done the first time, so this shows that an existing row is
    // updated and not just a new one appended.
    EXPECT_EQ(viewModel.steps()->data(viewModel.steps()->index(1), test::ExampleJobStepsModel::DoneRole), true);
    // The row count follows at once, but the card's height depends on layout, which may come
    // later, so it is waited for.
    EXPECT_TRUE(QM_PUMP_UNTIL(card->implicitHeight() > twoRowsHeight));
}

// Does not use the fixture above, whose TearDown would fail on the very warnings this test
// provokes.
TEST(ViewHarnessTest, RecordsQmlErrorsAndWarnings)
{
    test::ViewHarness harness;
    EXPECT_EQ(harness.load(QStringLiteral("NoSuchComponent")), nullptr);
    EXPECT_FALSE(harness.warnings().isEmpty());

    // A fresh harness, so that the errors recorded by the first one do not enter the exact count
    // below.
    test::ViewHarness second;
    // An unknown name in a binding fails only when the binding is evaluated: the item still loads,
    // and one warning is recorded. The unknown component above, in contrast, gives no item at all.
    QQuickItem* item = second.loadSource("import QtQuick\nItem { width: missingName * 2 }\n");
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(second.warnings().size(), 1);
    EXPECT_TRUE(second.warnings().first().contains(QStringLiteral("missingName")));
}

} // namespace
} // namespace qm
