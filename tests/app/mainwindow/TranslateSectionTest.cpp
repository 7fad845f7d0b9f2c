// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"
#include "MainWindowModule.h"
#include "support/translation/OfflineTranslationJobs.h"
#include "SectionRegistry.h"
#include "app/application/MainWindowWiring.h"
#include "app/sections/SettingsWindowSection.h"
#include "app/sections/TranslateSection.h"
#include "harness/ViewHarness.h"
#include "support/EventLoop.h"
#include "support/WiringFault.h"
#include "translation/TranslationModule.h"
#include "translation/view/FilesPanelModel.h"
#include "translation/view/TranslateViewModel.h"

#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

// The translate section built as the application builds it: the window's
// environment takes the job controller from the translation area's module
// (here over a controller that runs nothing), and the section shows the
// workspace over that controller.
TEST(TranslateSectionTest, TheTranslateSectionShowsTheWorkspaceOverTheModulesJobController)
{
    test::MainWindowFixture fixture;
    test::OfflineTranslationJobs jobs;
    // A draft language of this controller alone, apart from the fixture's own.
    jobs.controller.setDraftTargets({QStringLiteral("de")});
    const TranslationModule translation{{}, jobs.controller, nullptr};
    MainWindowEnvironment environment = fixture.environment();
    environment.translationJobController = nullptr;
    takeFromModule(environment, translation);
    ASSERT_EQ(environment.translationJobController, &jobs.controller);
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
    // On screen the quick target is filled from the first draft language of
    // the module's controller.
    EXPECT_EQ(model->quick()->quickTarget(), QStringLiteral("de"));
    EXPECT_TRUE(model->files()->canChoose());
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());

    window.navigation()->setSelectedNav(QuillmarshNav::library);
    harness.settle();
    test::drainMainThread();
}

// A window wired without the job controller is a wiring fault: registering
// the section that works over it throws at once with the controller's name,
// rather than leaving the section's placeholder in its place.
TEST(TranslateSectionTest, ASectionWiredWithoutItsJobControllerFailsByName)
{
    const struct {
        const char* section;
        std::function<void(MainWindowModel&)> registerSection;
    } cases[] = {
        {"translate", registerTranslateSection},
        {"settings (the translation pane)", registerSettingsSection},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        test::MainWindowFixture fixture;
        MainWindowEnvironment environment = fixture.environment();
        environment.translationJobController = nullptr;
        MainWindowModel window(environment);
        EXPECT_EQ(test::wiringFaultOf([&] { c.registerSection(window); }),
                  "The main window was made without its translation job controller");
    }
}

} // namespace
} // namespace qm
