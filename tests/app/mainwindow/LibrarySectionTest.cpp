// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"
#include "MainWindowModule.h"
#include "app/sections/LibrarySection.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "library/view/HistoryViewModel.h"
#include "library/view/UndoToastModel.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

class LibrarySectionTest : public ::testing::Test {
protected:
    LibrarySectionTest()
    {
        EXPECT_TRUE(QM_PUMP_UNTIL(!fixture.history->isLoading()));
        first = saved(QStringLiteral("First"), 10);
        second = saved(QStringLiteral("Second"), 20);
        registerLibrarySection(window);
    }
    void TearDown() override { test::drainMainThread(); }

    HistoryItem saved(const QString& name, qint64 secondsAgo)
    {
        HistoryItem item;
        item.sourceName = name;
        item.sourceType = HistorySource::file;
        item.createdAt = QDateTime::currentDateTimeUtc().addSecs(-secondsAgo);
        item.text = name + QStringLiteral(" text");
        fixture.history->insertAtFront(item);
        EXPECT_TRUE(fixture.history->save(item));
        return item;
    }
    HistoryViewModel* library()
    {
        return qobject_cast<HistoryViewModel*>(window.sections()->viewModel(QuillmarshNav::library));
    }

    test::MainWindowFixture fixture;
    MainWindowModel window{fixture.environment()};
    HistoryItem first;
    HistoryItem second;
};

// The library opens on the item the window asks for, also when it asks while
// the library is shown; each opening starts without the earlier search.
TEST_F(LibrarySectionTest, TheLibraryOpensOnTheRequestedItem)
{
    window.navigation()->setHistoryInitialSelection(second.id);
    window.navigation()->selectSection(QuillmarshNav::library);
    HistoryViewModel* view = library();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->detail()->title(), QStringLiteral("Second"));

    view->list()->setQuery(QStringLiteral("Sec"));
    window.navigation()->setHistoryInitialSelection(first.id);
    EXPECT_EQ(view->detail()->title(), QStringLiteral("First"));
    EXPECT_EQ(view->list()->query(), QString());

    view->list()->setQuery(QStringLiteral("Fir"));
    window.navigation()->selectSection(QuillmarshNav::home);
    window.navigation()->selectSection(QuillmarshNav::library);
    EXPECT_EQ(view->list()->query(), QString());
    EXPECT_EQ(view->detail()->title(), QStringLiteral("First"));
}

// With an edit open, leaving the library waits for "Discard changes?":
// keeping the edit stays, discarding goes on to the chosen section.
TEST_F(LibrarySectionTest, LeavingWithAnOpenEditAsksFirst)
{
    window.navigation()->selectSection(QuillmarshNav::library);
    HistoryViewModel* view = library();
    ASSERT_NE(view, nullptr);
    view->detail()->beginEditing();

    window.navigation()->selectSection(QuillmarshNav::transcribe);
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::library);
    EXPECT_TRUE(view->showDiscardConfirm());
    view->keepEditing();
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::library);

    window.navigation()->returnHome();
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::library);
    view->confirmDiscard();
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::home);
    EXPECT_FALSE(view->detail()->isEditing());

    // Without an edit the library is left at once.
    window.navigation()->selectSection(QuillmarshNav::library);
    window.navigation()->selectSection(QuillmarshNav::settings);
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::settings);
}

// The window's undo toast is the library's: it shows a deletion's label and
// its "Undo" restores the item.
TEST_F(LibrarySectionTest, TheUndoToastOffersTheLastDeletion)
{
    auto* toast = qobject_cast<UndoToastModel*>(window.sections()->undoToastViewModel());
    ASSERT_NE(toast, nullptr);
    EXPECT_FALSE(window.sections()->undoToastComponent().isEmpty());
    EXPECT_FALSE(toast->shown());

    window.navigation()->selectSection(QuillmarshNav::library);
    library()->deleteItem(first.id.toString(QUuid::WithoutBraces));
    ASSERT_TRUE(QM_PUMP_UNTIL(!fixture.history->isRemoving()));
    EXPECT_TRUE(toast->shown());
    EXPECT_EQ(toast->label(), QStringLiteral("Deleted “First”"));
    toast->undo();
    ASSERT_TRUE(QM_PUMP_UNTIL(!fixture.history->isUndoing()));
    EXPECT_EQ(fixture.history->itemCount(), 2);
}

// In the window, the library section shows the list and the toast appears
// over the bottom edge after a deletion, without a QML warning.
TEST_F(LibrarySectionTest, TheWindowShowsTheLibraryAndItsUndoToast)
{
    test::ViewHarness harness;
    MainWindowModule::prepareEngine(harness.engine());
    QQuickItem* root = harness.load(QStringLiteral("MainWindowView"), {{QStringLiteral("viewModel"), QVariant::fromValue(&window)}},
                                    {QStringLiteral("Quillmarsh.Ui"), QStringLiteral("Quillmarsh.MainWindow")});
    ASSERT_NE(root, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    window.navigation()->selectSection(QuillmarshNav::library);
    harness.settle();
    EXPECT_NE(test::findNamed(root, QStringLiteral("historyList")), nullptr);

    library()->deleteItem(second.id.toString(QUuid::WithoutBraces));
    harness.settle();
    auto* loader = test::findNamed(root, QStringLiteral("undoToast"));
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(QM_PUMP_UNTIL(test::findNamed(loader, QStringLiteral("undoButton")) != nullptr));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

} // namespace
} // namespace qm
