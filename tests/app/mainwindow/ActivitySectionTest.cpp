// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"
#include "MainWindowModule.h"
#include "SectionRegistry.h"
#include "app/sections/ActivitySection.h"
#include "core/MenuBarNotifications.h"
#include "harness/ViewHarness.h"
#include "services/view/transcribe/ActivityCenterModel.h"
#include "support/EventLoop.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Once registered, the activity section shows the activity center, which
// observes while its view is on screen and stops when the view goes.
TEST(ActivitySectionTest, TheActivitySectionShowsTheActivityCenterWhileSelected)
{
    // The harness is declared after the fixture and the window model, so it is destroyed first and
    // the view never outlives the model it shows.
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    registerActivitySection(window);
    test::ViewHarness harness;
    MainWindowModule::prepareEngine(harness.engine());
    ASSERT_NE(harness.load(QStringLiteral("MainWindowView"), {{QStringLiteral("viewModel"), QVariant::fromValue(&window)}},
                           {QStringLiteral("Quillmarsh.MainWindow"), QStringLiteral("Quillmarsh.Ui")}),
              nullptr);

    // The section is opened through the notification and not by setting the navigation, so this
    // also covers the path from the menu bar to the section.
    emit fixture.notifications.ostrelOpenActivity({});
    harness.settle();
    auto* model = qobject_cast<ActivityCenterModel*>(window.sections()->viewModel(QuillmarshNav::activity));
    ASSERT_NE(model, nullptr);
    QQuickItem* view =
        test::findNamed(harness.window().contentItem(), QStringLiteral("sectionView-activity"));
    ASSERT_NE(view, nullptr);
    // The view must use the very model the section registry hands out. With a second instance, the
    // isShown checks would say nothing about the view on screen.
    EXPECT_EQ(view->property("viewModel").value<QObject*>(), model);
    EXPECT_TRUE(model->isShown());
    QQuickItem* empty = test::findNamed(view, QStringLiteral("emptyState"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());

    // Selecting another section takes the view away, and the model outlives it: the same pointer
    // must now report that it is not shown.
    window.navigation()->setSelectedNav(QuillmarshNav::library);
    harness.settle();
    EXPECT_FALSE(model->isShown());
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    // Runs work still queued on the main thread while the window and the fixture exist.
    test::drainMainThread();
}

} // namespace
} // namespace qm
