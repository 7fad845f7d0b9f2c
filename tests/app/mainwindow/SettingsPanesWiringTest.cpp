// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"
#include "MainWindowModule.h"
#include "SectionRegistry.h"
#include "app/sections/SettingsWindowSection.h"
#include "app/view/settings/AboutPaneModel.h"
#include "app/view/settings/AutomationPaneModel.h"
#include "app/view/settings/SettingsViewModel.h"
#include "app/view/settings/SupportPaneModel.h"
#include "core/MenuBarNotifications.h"
#include "core/settings/AppSettings.h"
#include "harness/ViewHarness.h"
#include "health/ProductHealthHarness.h"
#include "platform/InMemoryKeychain.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeSourcesControl.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Opens settings panes inside a real main-window model and checks that each is wired to the
// services in the window's environment. The first test loads the QML view, posts a section name
// through the notifications, lets the view settle and casts the current pane's view model to the
// type it expects. The second goes through the navigation instead and leaves product health out.
// The settings section must be registered on the window before either route is used.
void postSection(MenuBarNotifications& notifications, const QString& raw)
{
    emit notifications.ostrelSettingsSection({{QString::fromLatin1(MenuBarNotifications::sectionKey), raw}});
}

// Automation, About and Help & Feedback are shown in the window over what its
// environment carries: the watched folder through the tracked sources, the
// package's version (an em dash for each value it lacks), and the consents
// through product health.
TEST(SettingsPanesWiring, AutomationAboutAndHelpShowOverTheWindowsEnvironment)
{
    test::MainWindowFixture fixture;
    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    AppSettings appSettings(defaults, keychain);
    test::ProductHealthHarness health;
    auto sources = std::make_shared<test::FakeSourcesControl>();
    MainWindowEnvironment environment = fixture.environment();
    // The environment holds plain pointers to these locals, so they are declared before the window
    // and outlive it.
    environment.settings = &appSettings;
    environment.sources = sources;
    ProductHealth& productHealth = health.make(false);
    environment.health = &productHealth;
    // The deleter does nothing because this pointer does not own the object: it only lends out the
    // reference that health.make returned, and deleting through it would destroy an object held
    // elsewhere.
    environment.productHealth = std::shared_ptr<ProductHealthControl>(&productHealth, [](ProductHealthControl*) {});
    MainWindowModel window(environment);
    registerSettingsSection(window);
    test::ViewHarness harness;
    MainWindowModule::prepareEngine(harness.engine());
    ASSERT_NE(harness.load(QStringLiteral("MainWindowView"), {{QStringLiteral("viewModel"), QVariant::fromValue(&window)}},
                           {QStringLiteral("Quillmarsh.MainWindow"), QStringLiteral("Quillmarsh.Ui")}),
              nullptr);

    postSection(fixture.notifications, u"automation"_qs);
    // The pane is read only after the view has settled. The settings view model stays the same for
    // all three panes, but paneViewModel has to be fetched again after each switch.
    harness.settle();
    auto* settings = qobject_cast<SettingsViewModel*>(window.sections()->viewModel(QuillmarshNav::settings));
    ASSERT_NE(settings, nullptr);
    auto* automation = qobject_cast<AutomationPaneModel*>(settings->paneViewModel());
    ASSERT_NE(automation, nullptr);
    EXPECT_NE(automation->channels(), nullptr);
    // The pane words the status itself: "Watching inbox" is published, and it shows "Watching".
    sources->publish({true, u"Watching inbox"_qs});
    EXPECT_EQ(automation->statusText(), u"Watching"_qs);

    postSection(fixture.notifications, u"about"_qs);
    harness.settle();
    auto* about = qobject_cast<AboutPaneModel*>(settings->paneViewModel());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->versionText(), u"— (—)"_qs);
    EXPECT_FALSE(about->canCheck()) << "no update service in this window";

    postSection(fixture.notifications, u"support"_qs);
    harness.settle();
    auto* support = qobject_cast<SupportPaneModel*>(settings->paneViewModel());
    ASSERT_NE(support, nullptr);
    support->setUsageConsent(true);
    // Consent is stored as a versioned text and not as a plain yes, and it lands in the health
    // harness's own defaults, not in those given to the app settings.
    EXPECT_EQ(health.defaults.string(u"productHealth.usageConsent.v1"_qs), u"2026-09-28-v1"_qs);
    // Checked once at the end, so a QML warning from any of the three panes fails the test.
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    // Work still queued for the main thread runs while the window and its services are alive,
    // before the locals go out of scope.
    test::drainMainThread();
}

// Without product health there are no consents to switch: the section shows
// its empty state.
TEST(SettingsPanesWiring, HelpAndFeedbackNeedsProductHealth)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    registerSettingsSection(window);
    window.navigation()->setSelectedNav(QuillmarshNav::settings);
    auto* settings = qobject_cast<SettingsViewModel*>(window.sections()->viewModel(QuillmarshNav::settings));
    ASSERT_NE(settings, nullptr);
    settings->select(u"support"_qs);
    // Both are checked because a pane consists of a view model and a component, and the empty
    // state needs both to be absent.
    EXPECT_EQ(settings->paneViewModel(), nullptr);
    EXPECT_TRUE(settings->paneComponent().isEmpty());
}

} // namespace
} // namespace qm
