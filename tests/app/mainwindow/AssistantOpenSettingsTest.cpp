// SPDX-License-Identifier: GPL-3.0-or-later
// The assistant's open_settings tool, run as the agent runs it, shows the
// named section in the main window's settings.
#include "MainWindowFixture.h"
#include "MainWindowModule.h"
#include "SectionRegistry.h"
#include "app/sections/SettingsWindowSection.h"
#include "app/view/settings/SettingsViewModel.h"
#include "assistant/tools/ToolRunHarness.h"
#include "core/MenuBarNotifications.h"
#include "harness/ViewHarness.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Runs the open_settings tool against a loaded main window and checks where the window ends up.
// The tool's request travels over the shared notifier to the window, which selects the settings
// section and shows the pane the request named. Both cases run in the same window, so the second
// one also covers a request that arrives while settings are already open.
TEST(AssistantOpenSettings, TheToolOpensTheSectionItNames)
{
    test::MainWindowFixture fixture;
    // The tool posts on the application's notifier, where the application's window listens.
    MainWindowEnvironment environment = fixture.environment();
    environment.notifications = &MenuBarNotifications::shared();
    MainWindowModel window(environment);
    registerSettingsSection(window);
    test::ViewHarness harness;
    MainWindowModule::prepareEngine(harness.engine());
    ASSERT_NE(harness.load(QStringLiteral("MainWindowView"), {{QStringLiteral("viewModel"), QVariant::fromValue(&window)}},
                           {QStringLiteral("Quillmarsh.MainWindow"), QStringLiteral("Quillmarsh.Ui")}),
              nullptr);

    // The first name is in capitals and the second in lower case, so "MODELS" has to resolve to
    // SettingsSection::models just as "support" resolves to its own section.
    const std::pair<QString, SettingsSection> cases[] = {{u"MODELS"_qs, SettingsSection::models},
                                                         {u"support"_qs, SettingsSection::support}};
    for (const auto& [requested, section] : cases) {
        EXPECT_TRUE(test::runTool(u"open_settings"_qs, {{u"section"_qs, requested}}, {}).result);
        // The tool's success alone does not show that the window has reacted; events are processed
        // here before the window's state is read.
        harness.settle();
        auto* settings = qobject_cast<SettingsViewModel*>(window.sections()->viewModel(QuillmarshNav::settings));
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::settings);
        EXPECT_EQ(settings->selection(), section) << requested.toStdString();
    }
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    test::drainMainThread();
}

} // namespace
} // namespace qm
