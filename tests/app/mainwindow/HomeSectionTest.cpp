// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"
#include "MainWindowModule.h"
#include "RecordingPillModel.h"
#include "SectionRegistry.h"
#include "SidebarModel.h"
#include "WindowNavigation.h"
#include "app/sections/HomeSection.h"
#include "assistant/chat/AssistantStore.h"
#include "assistant/repository/AssistantRepository.h"
#include "assistant/view/composer/AssistantComposerModel.h"
#include "assistant/view/hub/AssistantHubPieces.h"
#include "assistant/view/hub/AssistantHubViewModel.h"
#include "assistant/view/hub/AssistantUnavailableModel.h"
#include "assistant/view/start/AssistantStartPieces.h"
#include "assistant/view/start/AssistantStartScreenModel.h"
#include "core/MenuBarNotifications.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"

#include <QTemporaryDir>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The main window with home registered over a chat store in a fresh folder,
// the assistant switched on.
struct HomeWindow {
    QTemporaryDir folder;
    AssistantRepository repository{repositoryOptions(folder)};
    std::shared_ptr<AssistantStore> store = std::make_shared<AssistantStore>(repository);
    test::MainWindowFixture fixture;
    MainWindowModel window{environment(fixture, store)};

    HomeWindow() { registerHomeSection(window); }

    static AssistantRepository::Options repositoryOptions(const QTemporaryDir& folder)
    {
        AssistantRepository::Options options;
        options.root = folder.path() + QStringLiteral("/assistant/v1");
        return options;
    }
    static MainWindowEnvironment environment(test::MainWindowFixture& fixture, std::shared_ptr<AssistantStore> store)
    {
        MainWindowEnvironment environment = fixture.environment();
        environment.assistantStore = store.get();
        environment.assistant = std::move(store);
        // The notice's button posts on the application's notifier, so the
        // window and the chat screen it makes use that one, as in the application.
        environment.notifications = &MenuBarNotifications::shared();
        SettingsKeys::assistantEnabled.write(UserDefaults::standard(), true);
        return environment;
    }
};

// Home is the chat screen while the assistant is on and the "Assistant is
// off" notice at once when it is switched off; the notice's button opens the
// settings at Models & Quality and leaves the switch as it is.
TEST(HomeSectionTest, TheAssistantSwitchSwapsTheChatScreenAndTheNoticeWhoseButtonOpensModels)
{
    HomeWindow home;
    MainWindowModel& window = home.window;
    const std::shared_ptr<AssistantStore>& store = home.store;
    SectionRegistry& sections = *window.sections();

    test::ViewHarness harness;
    MainWindowModule::prepareEngine(harness.engine());
    ASSERT_NE(harness.load(QStringLiteral("MainWindowView"), {{QStringLiteral("viewModel"), QVariant::fromValue(&window)}},
                           {QStringLiteral("Quillmarsh.MainWindow"), QStringLiteral("Quillmarsh.Ui")}),
              nullptr);
    window.navigation()->setSelectedNav(QuillmarshNav::home);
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
    QSignalSpy placed(&window, &MainWindowModel::settingsPlaceRequested);
    // The place is asked for once the settings section is selected: its view
    // model, made at the first selection, takes the place (asked for before,
    // it was lost and the pane opened at its top).
    std::optional<QuillmarshNav> selectedWhenPlaced;
    QObject::connect(&window, &MainWindowModel::settingsPlaceRequested, &window,
                     [&] { selectedWhenPlaced = window.navigation()->selectedNav(); });
    QMetaObject::invokeMethod(button, "clicked");
    ASSERT_TRUE(QM_PUMP_UNTIL(window.navigation()->selectedNav() == QuillmarshNav::settings));
    EXPECT_EQ(window.navigation()->settingsInitialSectionForView(), u"models"_qs);
    // At the assistant's switch, not the top of the pane.
    ASSERT_EQ(placed.count(), 1);
    EXPECT_EQ(placed.first().first().toString(), u"assistant"_qs);
    EXPECT_EQ(selectedWhenPlaced, QuillmarshNav::settings);
    EXPECT_FALSE(SettingsKeys::assistantEnabled.read(UserDefaults::standard()));

    window.navigation()->setSelectedNav(QuillmarshNav::home);
    SettingsKeys::assistantEnabled.write(UserDefaults::standard(), true);
    ASSERT_TRUE(QM_PUMP_UNTIL(sections.currentName() == u"home"_qs));
    EXPECT_NE(qobject_cast<AssistantHubViewModel*>(sections.currentViewModel()), nullptr);
    harness.settle();
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// The chat screen places the views of the chat's other parts: the start
// screen, the Listen button, the research context and the message field in
// the screen, and the sources, history and files sheets when asked. What is
// typed is the chat's draft.
TEST(HomeSectionTest, TheChatScreenPlacesTheChatsOtherViews)
{
    HomeWindow home;
    MainWindowModel& window = home.window;
    const std::shared_ptr<AssistantStore>& store = home.store;

    test::ViewHarness harness;
    MainWindowModule::prepareEngine(harness.engine());
    ASSERT_NE(harness.load(QStringLiteral("MainWindowView"), {{QStringLiteral("viewModel"), QVariant::fromValue(&window)}},
                           {QStringLiteral("Quillmarsh.MainWindow"), QStringLiteral("Quillmarsh.Ui")}),
              nullptr);
    window.navigation()->setSelectedNav(QuillmarshNav::home);
    auto* hub = qobject_cast<AssistantHubViewModel*>(window.sections()->currentViewModel());
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(hub->pieces(), nullptr);
    QObject* root = harness.window().contentItem();
    const auto present = [&](const char* name) { return test::findNamed(root, QString::fromLatin1(name)) != nullptr; };
    ASSERT_TRUE(QM_PUMP_UNTIL(hub->chatArea() == u"start"_qs));
    for (const char* name : {"assistant.start", "listenButton", "composerEditor", "composerSendButton"})
        EXPECT_TRUE(QM_PUMP_UNTIL(present(name))) << name;

    AssistantComposerModel* composer = hub->pieces()->composer();
    ASSERT_NE(composer, nullptr);
    composer->setDraft(u"hello"_qs);
    EXPECT_EQ(store->draft(), u"hello"_qs);
    EXPECT_TRUE(composer->canSend());

    hub->setShowResearchSources(true);
    EXPECT_TRUE(QM_PUMP_UNTIL(test::findNamed<QObject>(root, u"researchSourcesSheet"_qs) != nullptr));
    hub->setShowResearchSources(false);
    hub->setShowChatHistory(true);
    EXPECT_TRUE(QM_PUMP_UNTIL(test::findNamed<QObject>(root, u"assistantHistoryView"_qs) != nullptr));
    hub->setShowChatHistory(false);
    EXPECT_TRUE(QM_PUMP_UNTIL(test::findNamed<QObject>(root, u"assistantHistoryView"_qs) == nullptr));
    harness.settle();
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// Each chat screen makes its own microphone, ready to record, and its
// dictation panel follows the application's global dictation.
TEST(HomeSectionTest, TheChatScreenHasItsOwnMicrophoneAndFollowsGlobalDictation)
{
    HomeWindow home;
    home.window.navigation()->setSelectedNav(QuillmarshNav::home);
    auto* hub = qobject_cast<AssistantHubViewModel*>(home.window.sections()->currentViewModel());
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(hub->pieces(), nullptr);
    AssistantComposerVoiceModel* voice = hub->pieces()->voice();
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->microphoneEnabled());
    EXPECT_EQ(voice->microphoneState(), 0);

    home.fixture.dictation->ready = true;
    home.fixture.dictation->set(DictationControl::State::idle);
    EXPECT_EQ(voice->dictationDetail(), u"hold and speak"_qs);
    home.fixture.dictation->set(DictationControl::State::listening);
    EXPECT_EQ(voice->dictationTitle(), u"Global dictation is recording"_qs);
}

// The header pill, Dictate's sidebar dot and the chat's dictation panel read
// one dictation state: work shows only while it records or transcribes, and a
// dictation that could not start names its cause on the panel.
TEST(HomeSectionTest, EverySurfaceSaysWhatDictationDoesAndWhyItCannotStart)
{
    using State = DictationControl::State;
    using Blocker = DictationControl::Blocker;
    HomeWindow home;
    home.window.navigation()->setSelectedNav(QuillmarshNav::home);
    auto* hub = qobject_cast<AssistantHubViewModel*>(home.window.sections()->currentViewModel());
    ASSERT_NE(hub, nullptr);
    AssistantComposerVoiceModel* voice = hub->pieces()->voice();
    ASSERT_NE(voice, nullptr);
    const struct {
        const char* name;
        State state;
        Blocker blocker;
        bool working; // the pill is shown and Dictate's dot lit
        QString pill;
        QString title;
    } cases[] = {
        {"idle", State::idle, Blocker::permission, false, {}, u"Right Super"_qs},
        {"recording", State::listening, Blocker::permission, true, u"Recording…"_qs,
         u"Global dictation is recording"_qs},
        {"transcribing", State::transcribing, Blocker::permission, true, u"Transcribing…"_qs,
         u"Global dictation is transcribing"_qs},
        {"no sound server", State::permissionNeeded, Blocker::soundServerUnreachable, false, {},
         u"The sound server is not running"_qs},
        {"microphone failed", State::permissionNeeded, Blocker::microphoneUnavailable, false, {},
         u"Chosen microphone — unavailable"_qs},
        {"a grant is missing", State::permissionNeeded, Blocker::permission, false, {},
         u"Dictation needs permission"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.state == State::permissionNeeded)
            home.fixture.dictation->block(c.blocker, u"Chosen microphone — unavailable"_qs);
        else
            home.fixture.dictation->set(c.state);
        EXPECT_EQ(home.window.recordingPill()->shown(), c.working);
        if (c.working)
            EXPECT_EQ(home.window.recordingPill()->text(), c.pill);
        EXPECT_EQ(home.window.sidebar()->isSectionActive(QuillmarshNav::record), c.working);
        EXPECT_EQ(voice->dictationTitle(), c.title);
    }
}

// A library item chosen on the start screen opens in the library, selected,
// through the notifier the window hands the chat screen; the plain "Library"
// link opens the library without posting anything.
TEST(HomeSectionTest, TheStartScreensLibraryLinksOpenTheLibraryAtTheItemChosen)
{
    HomeWindow home;
    MainWindowModel& window = home.window;
    const auto startScreen = [&window] {
        window.navigation()->setSelectedNav(QuillmarshNav::home);
        auto* hub = qobject_cast<AssistantHubViewModel*>(window.sections()->currentViewModel());
        return hub && hub->pieces() ? hub->pieces()->start()->startScreen() : nullptr;
    };
    QSignalSpy posted(&MenuBarNotifications::shared(), &MenuBarNotifications::ostrelOpenHistory);
    const QUuid item = QUuid::createUuid();

    AssistantStartScreenModel* start = startScreen();
    ASSERT_NE(start, nullptr);
    emit start->openLibraryRequested(item.toString(QUuid::WithoutBraces));
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::library);
    EXPECT_EQ(window.navigation()->historyInitialSelection(), item);
    ASSERT_EQ(posted.count(), 1);
    EXPECT_EQ(posted.first().first().toMap(), (QVariantMap{{u"id"_qs, item.toString(QUuid::WithoutBraces)}}));

    window.navigation()->setHistoryInitialSelection(std::nullopt);
    start = startScreen();
    ASSERT_NE(start, nullptr);
    start->openLibrary();
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::library);
    EXPECT_EQ(window.navigation()->historyInitialSelection(), std::nullopt);
    EXPECT_EQ(posted.count(), 1);
}

} // namespace
} // namespace qm
