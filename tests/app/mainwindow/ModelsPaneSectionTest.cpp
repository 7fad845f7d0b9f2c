// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"
#include "MainWindowModule.h"
#include "SectionRegistry.h"
#include "app/sections/SettingsWindowSection.h"
#include "app/view/settings/ModelsPaneJobs.h"
#include "app/view/settings/ModelsQualityPaneModel.h"
#include "app/view/settings/DictationPaneModel.h"
#include "app/view/settings/SettingsViewModel.h"
#include "app/view/settings/TranscriptionPaneModel.h"
#include "core/MenuBarNotifications.h"
#include "core/settings/AppSettings.h"
#include "platform/InMemoryKeychain.h"
#include "platform/UserDefaults.h"
#include "harness/ViewHarness.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The settings section shows the models pane among its sections. Its view
// model outlives the view, so a job started before the user left the section is still the one
// the slot cancels when they come back, and it is still shown as running.
TEST(ModelsPaneSectionTest, LeavingAndComingBackKeepsARunningJobCancellable)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    registerSettingsSection(window);
    test::ViewHarness harness;
    MainWindowModule::prepareEngine(harness.engine());
    ASSERT_NE(harness.load(QStringLiteral("MainWindowView"), {{QStringLiteral("viewModel"), QVariant::fromValue(&window)}},
                           {QStringLiteral("Quillmarsh.MainWindow"), QStringLiteral("Quillmarsh.Ui")}),
              nullptr);

    // What "Models & Quality" elsewhere in the application asks for.
    emit fixture.notifications.ostrelSettingsSection(
        {{QString::fromLatin1(MenuBarNotifications::sectionKey), settingsSectionRawValue(SettingsSection::models)}});
    harness.settle();
    auto* settings = qobject_cast<SettingsViewModel*>(window.sections()->viewModel(QuillmarshNav::settings));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->selection(), SettingsSection::models);
    auto* pane = qobject_cast<ModelsQualityPaneModel*>(settings->paneViewModel());
    ASSERT_NE(pane, nullptr);
    QQuickItem* view = test::findNamed(harness.window().contentItem(), QStringLiteral("settingsPane"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->property("item").value<QQuickItem*>()->property("viewModel").value<QObject*>(), pane);
    const ModelsPaneJobs::Ticket ticket = pane->jobs().begin(ModelsPaneJob::regionalPack);

    window.navigation()->setSelectedNav(QuillmarshNav::library);
    harness.settle();
    window.navigation()->setSelectedNav(QuillmarshNav::settings);
    harness.settle();

    EXPECT_EQ(window.sections()->viewModel(QuillmarshNav::settings), settings);
    EXPECT_EQ(settings->paneViewModel(), pane);
    view = test::findNamed(harness.window().contentItem(), QStringLiteral("settingsPane"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->property("item").value<QQuickItem*>()->property("viewModel").value<QObject*>(), pane);
    EXPECT_TRUE(pane->jobs().isBusy(ModelsPaneJob::regionalPack));
    pane->jobs().cancel(ModelsPaneJob::regionalPack);
    EXPECT_TRUE(ticket.stop.stop_requested());
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    test::drainMainThread();
}

void postSection(MenuBarNotifications& notifications, const QString& raw)
{
    emit notifications.ostrelSettingsSection({{QString::fromLatin1(MenuBarNotifications::sectionKey), raw}});
}

// The settings open on General; a section notification switches the window
// to the settings at that section, a text that is no section still opens the
// settings but keeps the section, and the section shown last is the one the
// settings reopen on. The sidebar's choice is the window's too.
TEST(SettingsSectionTest, TheSelectionFollowsTheNotificationsAndSurvivesLeaving)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    registerSettingsSection(window);
    window.navigation()->setSelectedNav(QuillmarshNav::settings);
    auto* settings = qobject_cast<SettingsViewModel*>(window.sections()->viewModel(QuillmarshNav::settings));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->selection(), SettingsSection::general);

    window.navigation()->setSelectedNav(QuillmarshNav::library);
    postSection(fixture.notifications, u"support"_qs);
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::settings);
    EXPECT_EQ(settings->selection(), SettingsSection::support);

    window.navigation()->setSelectedNav(QuillmarshNav::library);
    postSection(fixture.notifications, u"Models"_qs);
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::settings);
    EXPECT_EQ(settings->selection(), SettingsSection::support);

    settings->select(u"hotkeys"_qs);
    EXPECT_EQ(window.navigation()->settingsInitialSection(), SettingsSection::hotkeys);
    window.navigation()->setSelectedNav(QuillmarshNav::library);
    emit fixture.notifications.ostrelOpenSettings({});
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::settings);
    EXPECT_EQ(settings->selection(), SettingsSection::hotkeys);
    window.navigation()->setSelectedNav(QuillmarshNav::library);
    window.navigation()->setSelectedNav(QuillmarshNav::settings);
    EXPECT_EQ(window.sections()->viewModel(QuillmarshNav::settings), settings);
    EXPECT_EQ(settings->selection(), SettingsSection::hotkeys);
}

// The main window with a settings store, showing its settings section's panes.
struct WindowWithSettings {
    WindowWithSettings()
    {
        registerSettingsSection(window);
        MainWindowModule::prepareEngine(harness.engine());
    }
    QQuickItem* load()
    {
        return harness.load(QStringLiteral("MainWindowView"), {{QStringLiteral("viewModel"), QVariant::fromValue(&window)}},
                            {QStringLiteral("Quillmarsh.MainWindow"), QStringLiteral("Quillmarsh.Ui")});
    }
    test::MainWindowFixture fixture;
    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    AppSettings appSettings{defaults, keychain};
    MainWindowEnvironment environment = [this] {
        MainWindowEnvironment env = fixture.environment();
        env.settings = &appSettings;
        return env;
    }();
    MainWindowModel window{environment};
    test::ViewHarness harness;
};

// A microphone test started in the Dictation pane stops when the user leaves
// for another section, so no test outlives its pane.
TEST(SettingsSectionTest, LeavingTheDictationSectionStopsTheMicrophoneTest)
{
    WindowWithSettings w;
    ASSERT_NE(w.load(), nullptr);
    MainWindowModel& window = w.window;
    test::ViewHarness& harness = w.harness;
    postSection(w.fixture.notifications, u"dictation"_qs);
    harness.settle();
    auto* settings = qobject_cast<SettingsViewModel*>(window.sections()->viewModel(QuillmarshNav::settings));
    ASSERT_NE(settings, nullptr);
    auto* pane = qobject_cast<DictationPaneModel*>(settings->paneViewModel());
    ASSERT_NE(pane, nullptr);
    MicrophonePickerModel* picker = pane->microphone();
    picker->toggleTest();
    ASSERT_TRUE(picker->testing());

    settings->select(u"general"_qs);
    harness.settle();
    EXPECT_FALSE(picker->testing());
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    test::drainMainThread();
}

// The Transcription section shows its pane over the window's services.
TEST(SettingsSectionTest, TheTranscriptionSectionShowsItsPane)
{
    WindowWithSettings w;
    ASSERT_NE(w.load(), nullptr);
    MainWindowModel& window = w.window;
    test::ViewHarness& harness = w.harness;
    postSection(w.fixture.notifications, u"transcription"_qs);
    harness.settle();
    auto* settings = qobject_cast<SettingsViewModel*>(window.sections()->viewModel(QuillmarshNav::settings));
    ASSERT_NE(settings, nullptr);
    EXPECT_NE(qobject_cast<TranscriptionPaneModel*>(settings->paneViewModel()), nullptr);
    QQuickItem* view = test::findNamed(harness.window().contentItem(), QStringLiteral("settingsPane"));
    ASSERT_NE(view, nullptr);
    EXPECT_NE(test::findNamed(view, QStringLiteral("speakersSection")), nullptr);
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    test::drainMainThread();
}

} // namespace
} // namespace qm
