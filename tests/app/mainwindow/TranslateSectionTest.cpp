// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"
#include "MainWindowModule.h"
#include "SectionRegistry.h"
#include "app/sections/TranslateSection.h"
#include "harness/ViewHarness.h"
#include "platform/InMemoryNotificationCenter.h"
#include "platform/InMemoryProcessActivity.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeFileManager.h"
#include "translation/jobs/TranslationJobController.h"
#include "translation/view/FilesPanelModel.h"
#include "translation/view/TranslateViewModel.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// With the translation job controller in the window's environment, the
// translate section shows the workspace over it; with only the jobs role it
// keeps its placeholder.
TEST(TranslateSectionTest, TheTranslateSectionShowsTheWorkspaceOverTheJobController)
{
    test::MainWindowFixture fixture;
    {
        MainWindowModel placeholderWindow(fixture.environment());
        registerTranslateSection(placeholderWindow);
        EXPECT_EQ(qobject_cast<TranslateViewModel*>(placeholderWindow.sections()->viewModel(QuillmarshNav::translate)),
                  nullptr);
    }

    InMemoryUserDefaults jobDefaults;
    InMemoryNotificationCenter notifications;
    FakeFileManager files;
    InMemoryProcessActivity activity;
    TranslationJobEnvironment jobEnvironment;
    jobEnvironment.defaults = &jobDefaults;
    jobEnvironment.notifications = &notifications;
    jobEnvironment.fileManager = &files;
    jobEnvironment.processActivity = &activity;
    auto jobs = std::make_shared<TranslationJobController>(jobEnvironment);
    MainWindowEnvironment environment = fixture.environment();
    environment.translationJobs = jobs;
    MainWindowModel window(environment);
    registerTranslateSection(window);

    test::ViewHarness harness;
    MainWindowModule::prepareEngine(harness.engine());
    ASSERT_NE(harness.load(QStringLiteral("MainWindowView"), {{QStringLiteral("viewModel"), QVariant::fromValue(&window)}},
                           {QStringLiteral("Quillmarsh.MainWindow"), QStringLiteral("Quillmarsh.Ui")}),
              nullptr);
    window.navigation()->setSelectedNav(QuillmarshNav::translate);
    harness.settle();
    auto* model = qobject_cast<TranslateViewModel*>(window.sections()->viewModel(QuillmarshNav::translate));
    ASSERT_NE(model, nullptr);
    QQuickItem* view = test::findNamed(harness.window().contentItem(), QStringLiteral("sectionView-translate"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->property("viewModel").value<QObject*>(), model);
    // On screen the quick target is filled from the draft's first language.
    EXPECT_EQ(model->quick()->quickTarget(), QStringLiteral("ru"));
    EXPECT_TRUE(model->files()->canChoose());
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());

    window.navigation()->setSelectedNav(QuillmarshNav::library);
    harness.settle();
    test::drainMainThread();
}

} // namespace
} // namespace qm
