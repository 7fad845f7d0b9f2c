// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"
#include "MainWindowModule.h"
#include "SectionRegistry.h"
#include "app/sections/ModelsPaneSection.h"
#include "app/view/settings/ModelsPaneJobs.h"
#include "app/view/settings/ModelsQualityPaneModel.h"
#include "core/MenuBarNotifications.h"
#include "harness/ViewHarness.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The settings section shows the models pane. Its view model outlives the
// view, so a job started before the user left the section is still the one
// the slot cancels when they come back, and it is still shown as running.
TEST(ModelsPaneSectionTest, LeavingAndComingBackKeepsARunningJobCancellable)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    registerModelsPaneSection(window);
    test::ViewHarness harness;
    MainWindowModule::prepareEngine(harness.engine());
    ASSERT_NE(harness.load(QStringLiteral("MainWindowView"), {{QStringLiteral("viewModel"), QVariant::fromValue(&window)}},
                           {QStringLiteral("Quillmarsh.MainWindow"), QStringLiteral("Quillmarsh.Ui")}),
              nullptr);

    // What "Models & Quality" elsewhere in the application asks for.
    emit MenuBarNotifications::shared().ostrelSettingsSection(
        {{QString::fromLatin1(MenuBarNotifications::sectionKey), settingsSectionRawValue(SettingsSection::models)}});
    harness.settle();
    auto* pane = qobject_cast<ModelsQualityPaneModel*>(window.sections()->viewModel(QuillmarshNav::settings));
    ASSERT_NE(pane, nullptr);
    QQuickItem* view = test::findNamed(harness.window().contentItem(), QStringLiteral("sectionView-settings"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->property("viewModel").value<QObject*>(), pane);
    const ModelsPaneJobs::Ticket ticket = pane->jobs().begin(ModelsPaneJob::regionalPack);

    window.setSelectedNav(QuillmarshNav::library);
    harness.settle();
    window.setSelectedNav(QuillmarshNav::settings);
    harness.settle();

    EXPECT_EQ(window.sections()->viewModel(QuillmarshNav::settings), pane);
    view = test::findNamed(harness.window().contentItem(), QStringLiteral("sectionView-settings"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->property("viewModel").value<QObject*>(), pane);
    EXPECT_TRUE(pane->jobs().isBusy(ModelsPaneJob::regionalPack));
    pane->jobs().cancel(ModelsPaneJob::regionalPack);
    EXPECT_TRUE(ticket.stop.stop_requested());
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    test::drainMainThread();
}

} // namespace
} // namespace qm
