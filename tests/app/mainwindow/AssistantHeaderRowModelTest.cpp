// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantHeaderRowModel.h"
#include "LampTestSupport.h"
#include "MainWindowFixture.h"

#include "core/settings/SettingsKeys.h"
#include "support/EventLoop.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The switch decides first: while the assistant is off, the button offers to turn it on and stays
// enabled even if the generating flag is up. Only when it is on does generating disable the button
// and turn the tooltip and hint into the reason.
TEST(AssistantHeaderRowModel, TheButtonFollowsTheAssistantSwitchAndTheGeneratingFlag)
{
    // Declared first and so destroyed last: the settings are put back after the window model that
    // reads them is gone.
    test::SettingsRestorer restore({SettingsKeys::assistantEnabled.name(), SettingsKeys::uiLanguageRaw.name()});
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    AssistantHeaderRowModel& row = *window.headerRow();
    QSignalSpy changed(&row, &AssistantHeaderRowModel::changed);

    const struct {
        const char* name;
        bool enabled;
        bool generating;
        const char* language;
        bool buttonEnabled;
        const char* symbol;
        const char* tooltip;
        const char* label;
        // Empty only for the enabled new-conversation button, whose label says enough. The other
        // cases explain what blocks the button or where it leads.
        const char* hint;
    } cases[] = {
        {"on, idle", true, false, "en", true, "square.and.pencil", "New conversation", "New conversation", ""},
        {"on, generating", true, true, "en", false, "square.and.pencil",
         "Stop generation before starting a new conversation", "New conversation",
         "Stop generation before starting a new conversation"},
        {"off, generating", false, true, "en", true, "sparkles", "Turn on in Models & Quality",
         "Turn on the AI Assistant", "Open Models & Quality"},
        {"on, generating, Russian", true, true, "ru", false, "square.and.pencil",
         "Остановите генерацию, прежде чем начать новый разговор", "Новый разговор",
         "Остановите генерацию, прежде чем начать новый разговор"},
        {"off, Spanish", false, false, "es", true, "sparkles", "Actívalo en Modelos y calidad",
         "Activar el asistente de IA", "Abrir Modelos y calidad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted before the settings are written, so the wait below needs a change caused by this
        // case and cannot pass on an earlier one.
        const int before = changed.count();
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromUtf8(c.language));
        UserDefaults::standard().setBoolean(SettingsKeys::assistantEnabled.name(), c.enabled);
        fixture.assistant->generating = c.generating;
        // Setting the field on the fake announces nothing, so the signal is sent by hand.
        emit fixture.assistant->changed();
        // Waits for both a signal and the new switch value, since a signal from the language or
        // the generating flag alone can come while the row still has the old switch.
        ASSERT_TRUE(QM_PUMP_UNTIL(changed.count() > before && row.assistantEnabled() == c.enabled));
        EXPECT_EQ(row.buttonEnabled(), c.buttonEnabled);
        EXPECT_EQ(row.buttonSymbol(), QString::fromUtf8(c.symbol));
        EXPECT_EQ(row.buttonTooltip(), QString::fromUtf8(c.tooltip));
        EXPECT_EQ(row.buttonAccessibleName(), QString::fromUtf8(c.label));
        EXPECT_EQ(row.buttonAccessibleHint(), QString::fromUtf8(c.hint));
    }
}

// Where the language model cannot run, the turned-off assistant's button does
// not lead to a switch that cannot be turned on: it is disabled and says why.
TEST(AssistantHeaderRowModel, WithoutARunnableLanguageModelTheTurnOnButtonIsDisabledAndSaysWhy)
{
    test::SettingsRestorer restore({SettingsKeys::assistantEnabled.name(), SettingsKeys::uiLanguageRaw.name()});
    UserDefaults::standard().setBoolean(SettingsKeys::assistantEnabled.name(), false);
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    AssistantHeaderRowModel& row = *window.headerRow();
    // Shows that the button is enabled with the assistant off, so the disabled state below comes
    // from the missing language model alone.
    ASSERT_TRUE(row.buttonEnabled());

    fixture.withoutLanguageModel();
    EXPECT_FALSE(row.buttonEnabled());
    EXPECT_EQ(row.buttonTooltip(), u"This local AI model is not available on this platform."_qs);
    EXPECT_EQ(row.buttonAccessibleHint(), u"This local AI model is not available on this platform."_qs);
    // Home is selected first because a press that still worked would move the navigation to the
    // settings.
    window.navigation()->setSelectedNav(QuillmarshNav::home);
    row.pressButton();
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::home);

    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"ru"_qs);
    // The reason must follow a language change too, so the row cannot keep the text from the time
    // the button was disabled.
    ASSERT_TRUE(QM_PUMP_UNTIL(row.buttonTooltip() == u"Эта локальная модель ИИ недоступна на этой платформе."_qs));
}

// A dictation that could not start runs nothing: no pill for it.
TEST(AssistantHeaderRowModel, TheRecordingPillShowsWhileDictationRecordsOrTranscribes)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    AssistantHeaderRowModel& row = *window.headerRow();
    QSignalSpy changed(&row, &AssistantHeaderRowModel::changed);
    using State = DictationControl::State;
    // Recording and transcribing both count as running. The other two states hide the pill.
    for (const auto& [state, shown] : {std::pair(State::listening, true), std::pair(State::transcribing, true),
                                       std::pair(State::permissionNeeded, false), std::pair(State::idle, false)}) {
        fixture.dictation->set(state);
        EXPECT_EQ(row.showsRecordingPill(), shown);
    }
    // One signal for each of the four states, even between those that leave the pill as it was,
    // such as the step from permissionNeeded to idle.
    EXPECT_EQ(changed.count(), 4);
}

// With the assistant off, the same button only navigates: it opens the models section of the
// settings and leaves the switch to the user.
TEST(AssistantHeaderRowModel, TurningTheAssistantOnOpensModelsAndQualityAndStartsNoChat)
{
    test::SettingsRestorer restore({SettingsKeys::assistantEnabled.name()});
    UserDefaults::standard().setBoolean(SettingsKeys::assistantEnabled.name(), false);
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    window.headerRow()->pressButton();
    // Drained before the checks because a chat is created in queued work. Without this, an
    // unwanted one would not show up yet.
    test::drainMainThread();
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::settings);
    EXPECT_EQ(window.navigation()->settingsInitialSection(), SettingsSection::models);
    EXPECT_TRUE(fixture.assistant->created.isEmpty());
    EXPECT_FALSE(fixture.assistant->changing);
}

TEST(AssistantHeaderRowModel, NewChatIsSingleFlightAndStoredInEnglish)
{
    test::SettingsRestorer restore({SettingsKeys::uiLanguageRaw.name()});
    // The interface is in Russian, yet the stored title must be the fixed "New chat", so the
    // stored text does not depend on the language of the moment.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"ru"_qs);
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    AssistantHeaderRowModel& row = *window.headerRow();

    // Two quick presses: the flag is up before the first returns, so the second does nothing.
    row.pressButton();
    EXPECT_TRUE(fixture.assistant->changing);
    row.pressButton();
    // Still empty because the press only raises the flag and queues the creation, which runs once
    // the main thread is drained.
    EXPECT_TRUE(fixture.assistant->created.isEmpty());
    test::drainMainThread();
    EXPECT_EQ(fixture.assistant->created, QStringList{u"New chat"_qs});
    EXPECT_FALSE(fixture.assistant->changing);
    EXPECT_TRUE(fixture.assistant->errorMessage.message.isEmpty());
}

// A store that is not ready turns the request away before the busy flag is raised. A failed
// creation has raised it and must lower it again, or no further chat could be started.
TEST(AssistantHeaderRowModel, NewChatDoesNothingWhileTheStoreIsBusyAndReportsAFailure)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    AssistantHeaderRowModel& row = *window.headerRow();

    fixture.assistant->ready = false;
    row.startNewChat();
    test::drainMainThread();
    EXPECT_TRUE(fixture.assistant->created.isEmpty());
    EXPECT_FALSE(fixture.assistant->changing);

    fixture.assistant->ready = true;
    // The failure reaches the chat's error line with the cause the store
    // knew, whatever its words.
    const CausedFailure failure{u"EACCES"_qs, FailureCause::fileNotReadable};
    fixture.assistant->failure = failure;
    row.startNewChat();
    test::drainMainThread();
    EXPECT_TRUE(fixture.assistant->created.isEmpty());
    // Compares the whole failure, text and cause, so the cause must not be worked out again from
    // the wording or lost on the way.
    EXPECT_EQ(fixture.assistant->errorMessage, failure);
    EXPECT_FALSE(fixture.assistant->changing);
}

// The busy flag covers the whole store operation and not only the moment of the call. It drops
// when the store reports completion.
TEST(AssistantHeaderRowModel, NewChatStaysBusyUntilTheStoreHasStoredTheChat)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    AssistantHeaderRowModel& row = *window.headerRow();
    // Makes the fake record the chat but keep its completion callback, which leaves the operation
    // open until the test calls it.
    fixture.assistant->holdCompletion = true;

    row.pressButton();
    test::drainMainThread();
    ASSERT_TRUE(fixture.assistant->heldCompletion);
    EXPECT_TRUE(fixture.assistant->changing);
    row.pressButton();
    test::drainMainThread();
    // Still one entry: the second press came while the first chat was being stored and must not
    // add another.
    EXPECT_EQ(fixture.assistant->created, QStringList{u"New chat"_qs});

    fixture.assistant->heldCompletion();
    EXPECT_FALSE(fixture.assistant->changing);
}

TEST(AssistantHeaderRowModel, NewChatEndsQuietlyWhenTheStoreIsGoneBeforeItRuns)
{
    test::MainWindowFixture fixture;
    MainWindowEnvironment env = fixture.environment();
    // A weak pointer watches the store without keeping it alive, so the test can see when the last
    // owner lets go.
    std::weak_ptr<test::FakeAssistantChatControl> store = fixture.assistant;
    {
        // The environment is moved in, so its reference to the store goes away with the window.
        // The request is queued here and has not run when the scope ends.
        MainWindowModel window(std::move(env));
        window.headerRow()->startNewChat();
    }
    fixture.assistant.reset();
    // Only the queued request is left now, so an expired pointer shows that it holds no owning
    // reference to the store.
    EXPECT_TRUE(store.expired());
    // Runs the queued request with both the window and the store gone. It has to notice that and
    // end without touching either.
    test::drainMainThread();
}

} // namespace
} // namespace qm
