// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"
#include "MainWindowModule.h"
#include "SectionRegistry.h"
#include "app/sections/HomeSection.h"
#include "assistant/chat/AssistantStore.h"
#include "assistant/repository/AssistantRepository.h"
#include "assistant/view/hub/AssistantHubViewModel.h"
#include "assistant/view/hub/AssistantUnavailableModel.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Home is the chat screen while the assistant is on and the "Assistant is
// off" notice at once when it is switched off; the notice's button opens the
// settings at Models & Quality and leaves the switch as it is.
TEST(HomeSectionTest, TheAssistantSwitchSwapsTheChatScreenAndTheNoticeWhoseButtonOpensModels)
{
    QTemporaryDir home;
    AssistantRepository::Options options;
    options.root = home.path() + QStringLiteral("/assistant/v1");
    AssistantRepository repository(std::move(options));
    auto store = std::make_shared<AssistantStore>(repository);
    test::MainWindowFixture fixture;
    MainWindowEnvironment environment = fixture.environment();
    environment.assistant = store;
    SettingsKeys::assistantEnabled.write(UserDefaults::standard(), true);
    MainWindowModel window(environment);
    registerHomeSection(window);
    SectionRegistry& sections = *window.sections();

    test::ViewHarness harness;
    MainWindowModule::prepareEngine(harness.engine());
    ASSERT_NE(harness.load(QStringLiteral("MainWindowView"), {{QStringLiteral("viewModel"), QVariant::fromValue(&window)}},
                           {QStringLiteral("Quillmarsh.MainWindow"), QStringLiteral("Quillmarsh.Ui")}),
              nullptr);
    window.setSelectedNav(QuillmarshNav::home);
    harness.settle();
    ASSERT_NE(qobject_cast<AssistantHubViewModel*>(sections.currentViewModel()), nullptr);
    ASSERT_TRUE(QM_PUMP_UNTIL(test::findNamed(harness.window().contentItem(), QStringLiteral("hubHeaderBar")) != nullptr));

    SettingsKeys::assistantEnabled.write(UserDefaults::standard(), false);
    ASSERT_TRUE(QM_PUMP_UNTIL(sections.currentName() == u"assistantUnavailable"_qs));
    auto* notice = qobject_cast<AssistantUnavailableModel*>(sections.currentViewModel());
    ASSERT_NE(notice, nullptr);
    harness.settle();
    QQuickItem* button = nullptr;
    ASSERT_TRUE(QM_PUMP_UNTIL((button = test::findNamed(harness.window().contentItem(),
                                                        QStringLiteral("turnOnAssistantButton"))) != nullptr));
    QMetaObject::invokeMethod(button, "clicked");
    ASSERT_TRUE(QM_PUMP_UNTIL(window.selectedNav() == QuillmarshNav::settings));
    EXPECT_EQ(window.settingsInitialSectionForView(), u"models"_qs);
    EXPECT_FALSE(SettingsKeys::assistantEnabled.read(UserDefaults::standard()));

    window.setSelectedNav(QuillmarshNav::home);
    SettingsKeys::assistantEnabled.write(UserDefaults::standard(), true);
    ASSERT_TRUE(QM_PUMP_UNTIL(sections.currentName() == u"home"_qs));
    EXPECT_NE(qobject_cast<AssistantHubViewModel*>(sections.currentViewModel()), nullptr);
    harness.settle();
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

} // namespace
} // namespace qm
