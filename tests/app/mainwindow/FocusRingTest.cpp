// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard focus is visible: Tab walks the main window's controls in reading
// order and each one it reaches draws the kit's focus ring; a click gives focus
// without a ring.
#include "MainWindowFixture.h"
#include "MainWindowModule.h"
#include "WindowJobs.h"
#include "RestoredWindowState.h"
#include "app/sections/SectionWiring.h"
#include "core/settings/SettingsKeys.h"
#include "harness/FocusRings.h"
#include "harness/ViewHarness.h"
#include "library/view/HistoryViewModel.h"
#include "services/view/transcribe/RecentHistoryStripModel.h"
#include "support/EventLoop.h"

#include <QQuickItem>
#include <QTest>

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm {
namespace {

using test::focusedControl;
using test::ringOf;

QString describe(QQuickItem* item)
{
    const QString name = item->objectName().isEmpty() ? item->property("text").toString() : item->objectName();
    return QString::fromLatin1(item->metaObject()->className()) + u" "_qs + name;
}

class FocusRingTest : public ::testing::TestWithParam<const char*> {
protected:
    FocusRingTest()
    {
        registerSections(window);
        MainWindowModule::prepareEngine(harness.engine());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), QString::fromLatin1(GetParam()));
        harness.window().resize(1180, 760);
    }
    void TearDown() override
    {
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
        test::drainMainThread();
    }
    // Tabs through the window until the focus comes round again.
    void walkWithTab(const QString& pane);
    // The controls one round of Tab reaches, and those among them without a visible ring.
    struct TabRound {
        QList<QQuickItem*> visited;
        QStringList withoutRing;
    };
    // Presses Tab until the focus comes back to a control already reached (at
    // most `steps` times), starting on the control that holds focus when
    // `fromFocused`, else on the one the first Tab reaches; keeps the picture
    // `picture` once `pictureAt` holds for the controls reached so far.
    TabRound tabRound(bool fromFocused, int steps, const QString& picture,
                      const std::function<bool(const QList<QQuickItem*>&)>& pictureAt);
    QQuickItem* load()
    {
        QQuickItem* root = harness.load(u"MainWindowView"_qs, {{u"viewModel"_qs, QVariant::fromValue(&window)}},
                                        {u"Quillmarsh.MainWindow"_qs, u"Quillmarsh.Ui"_qs});
        harness.window().requestActivate();
        harness.settle();
        return root;
    }

    test::MainWindowFixture fixture;
    MainWindowModel window{fixture.environment()};
    test::ViewHarness harness;
};

TEST_P(FocusRingTest, TabShowsTheRingOnEveryControlInReadingOrder)
{
    window.navigation()->setSelectedNav(QuillmarshNav::transcribe);
    ASSERT_NE(load(), nullptr);
    walkWithTab(u"transcribe"_qs);
}

// The recent results, folded to their pill, still show where Tab is.
TEST_P(FocusRingTest, TabShowsTheRingOnTheFoldedRecentResults)
{
    const test::RestoredWindowState restored;
    RecentHistoryStripModel::collapsedKey.write(UserDefaults::standard(), true);
    window.navigation()->setSelectedNav(QuillmarshNav::transcribe);
    ASSERT_NE(load(), nullptr);
    walkWithTab(u"transcribe-folded"_qs);
}

TEST_P(FocusRingTest, TabShowsTheRingOnEveryControlOfTheLibrary)
{
    ASSERT_TRUE(QM_PUMP_UNTIL(!fixture.history->isLoading()));
    HistoryItem item;
    item.sourceName = u"Marsh lecture.wav"_qs;
    item.sourceType = HistorySource::file;
    item.text = u"Salt marshes store carbon."_qs;
    fixture.history->insertAtFront(item);
    ASSERT_TRUE(fixture.history->save(item));
    window.navigation()->setSelectedNav(QuillmarshNav::library);
    ASSERT_NE(load(), nullptr);
    walkWithTab(u"library"_qs);
}

TEST_P(FocusRingTest, TabShowsTheRingInEveryOtherSection)
{
    ASSERT_NE(load(), nullptr);
    for (QuillmarshNav nav : {QuillmarshNav::home, QuillmarshNav::record, QuillmarshNav::subtitles, QuillmarshNav::activity,
                              QuillmarshNav::settings}) {
        window.navigation()->setSelectedNav(nav);
        harness.settle();
        SCOPED_TRACE(navRawValue(nav).toStdString());
        walkWithTab(navRawValue(nav));
    }
}

FocusRingTest::TabRound FocusRingTest::tabRound(bool fromFocused, int steps, const QString& picture,
                                                const std::function<bool(const QList<QQuickItem*>&)>& pictureAt)
{
    QQuickWindow& shown = harness.window();
    TabRound round;
    for (int step = 0; step < steps; ++step) {
        if (step > 0 || !fromFocused)
            QTest::keyClick(&shown, Qt::Key_Tab);
        harness.settle();
        QQuickItem* control = focusedControl(shown);
        EXPECT_NE(control, nullptr) << "Tab left the window without focus";
        if (control == nullptr || round.visited.contains(control))
            break;
        round.visited << control;
        QQuickItem* ring = ringOf(control);
        if (ring == nullptr || !ring->isVisible())
            round.withoutRing << describe(control);
        if (pictureAt(round.visited))
            test::keepPicture(harness.grab(), picture + u"-"_qs + QString::fromLatin1(GetParam()));
    }
    return round;
}

void FocusRingTest::walkWithTab(const QString& pane)
{
    QQuickWindow& shown = harness.window();

    QQuickItem* sidebar = test::findNamed(shown.contentItem(), u"sidebar"_qs);
    ASSERT_NE(sidebar, nullptr);
    // The walk starts on the sidebar's first row, as if Tab had brought it there.
    QQuickItem* first = test::findNamed(sidebar, u"sidebarRow-"_qs + navRawValue(QuillmarshNav::home));
    ASSERT_NE(first, nullptr);
    first->forceActiveFocus(Qt::TabFocusReason);
    harness.settle();
    const TabRound round = tabRound(true, 60, u"focus-ring-tab-"_qs + pane,
                                    [](const QList<QQuickItem*>& visited) { return visited.size() == 3; });
    const QList<QQuickItem*>& visited = round.visited;
    ASSERT_GE(visited.size(), 5) << "Tab reaches the window's controls";
    EXPECT_THAT(round.withoutRing, ::testing::IsEmpty());

    // Reading order: the sidebar top to bottom, then the detail column top to
    // bottom and, within a row, leading to trailing.
    for (int i = 1; i < visited.size(); ++i) {
        const QPointF before = visited[i - 1]->mapToScene({0, 0});
        const QPointF after = visited[i]->mapToScene({0, 0});
        const bool sameColumn = sidebar->isAncestorOf(visited[i - 1]) == sidebar->isAncestorOf(visited[i]);
        if (!sameColumn) {
            EXPECT_TRUE(sidebar->isAncestorOf(visited[i - 1])) << "the detail column comes after the sidebar";
            continue;
        }
        // A pane of several columns reads each column top to bottom.
        const bool sameRow = std::abs(before.y() - after.y()) < 8;
        const bool nextColumn = after.x() >= before.x() + visited[i - 1]->width();
        EXPECT_TRUE(sameRow ? before.x() < after.x() : before.y() < after.y() || nextColumn)
            << describe(visited[i - 1]).toStdString() << " (" << before.x() << "," << before.y() << ") -> "
            << describe(visited[i]).toStdString() << " (" << after.x() << "," << after.y() << ")";
    }
}

// The job setup sheet's controls (the way to Models & Quality, the language
// picker, the speaker switch, the buttons) draw the ring when Tab reaches them.
TEST_P(FocusRingTest, TabShowsTheRingOnEveryControlOfTheJobSetupSheet)
{
    ASSERT_NE(load(), nullptr);
    window.jobs()->stageMediaURLs({QUrl::fromLocalFile(test::TemporaryHome::current().path() + u"/talk.mp3"_qs)});
    auto* sheet = test::findNamed<QObject>(&harness.window(), u"jobSetupSheet"_qs);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QM_PUMP_UNTIL(sheet->property("opened").toBool()));
    const TabRound round = tabRound(false, 20, u"focus-ring-job-sheet"_qs, [](const QList<QQuickItem*>& visited) {
        return visited.last()->objectName() == u"languagePicker"_qs;
    });
    QStringList names;
    for (QQuickItem* control : round.visited)
        names << control->objectName();
    EXPECT_THAT(names, ::testing::IsSupersetOf({u"changeModels"_qs, u"languagePicker"_qs, u"startButton"_qs}));
    EXPECT_THAT(round.withoutRing, ::testing::IsEmpty());
}

TEST_P(FocusRingTest, AClickGivesFocusWithoutTheRing)
{
    ASSERT_NE(load(), nullptr);
    QQuickItem* row = test::findNamed(harness.window().contentItem(), u"sidebarRow-library"_qs);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    harness.settle();
    QQuickItem* control = focusedControl(harness.window());
    ASSERT_NE(control, nullptr);
    QQuickItem* ring = ringOf(control);
    ASSERT_NE(ring, nullptr) << describe(control).toStdString();
    EXPECT_FALSE(ring->isVisible());

    QTest::keyClick(&harness.window(), Qt::Key_Tab);
    harness.settle();
    QQuickItem* next = focusedControl(harness.window());
    ASSERT_NE(ringOf(next), nullptr) << describe(next).toStdString();
    EXPECT_TRUE(ringOf(next)->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Themes, FocusRingTest, ::testing::Values("dark", "light"));

} // namespace
} // namespace qm
