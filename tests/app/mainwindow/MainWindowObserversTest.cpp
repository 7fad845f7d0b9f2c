// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"

#include "core/settings/SettingsKeys.h"
#include "services/transcription/PublishedResult.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks what a window does by itself when the state around it changes: where a newly saved
// transcript takes the user, which screen name a section change records, and which pane names the
// settings view may write back. The tests set the assistant switch through this helper, as it
// decides both the effect of a save at home and the name home is recorded under. The switch lives
// in the standard user defaults and not in the fixture, so tests that change it turn it on again
// at the end. Saves that go through the transcription service need the main thread drained before
// the window is checked.
void setAssistantEnabled(bool enabled)
{
    SettingsKeys::assistantEnabled.write(UserDefaults::standard(), enabled);
}

// The effect depends on the section, on the switch for home, and on editing for the library. Home
// ignores the save with the assistant on but opens the library with it off; subtitles and settings
// keep the user in place and show the banner.
TEST(MainWindowSavedResult, OpensTheLibraryOrAnnouncesTheTranscriptByWhereTheUserIs)
{
    enum class Effect { nothing, banner, library };
    struct Case {
        bool assistant;
        QuillmarshNav nav;
        // Counts only in the library, where leaving the open item would disturb the edit:
        // transcribe with editing on still goes to the library.
        bool editing;
        Effect effect;
    };
    const Case cases[] = {
        {true, QuillmarshNav::home, false, Effect::nothing},
        {false, QuillmarshNav::home, false, Effect::library},
        {true, QuillmarshNav::subtitles, false, Effect::banner},
        {false, QuillmarshNav::settings, false, Effect::banner},
        {true, QuillmarshNav::library, true, Effect::banner},
        {true, QuillmarshNav::library, false, Effect::library},
        {true, QuillmarshNav::transcribe, true, Effect::library},
        {false, QuillmarshNav::record, false, Effect::library},
        {true, QuillmarshNav::translate, false, Effect::library},
        {true, QuillmarshNav::activity, false, Effect::library},
    };
    // These two ids stand for state left by an earlier save, so that "unchanged" can be told apart
    // from "cleared".
    const QUuid earlierBanner = QUuid::createUuid();
    const QUuid earlierSelection = QUuid::createUuid();
    for (const Case& c : cases) {
        // Names the failing row by its section and flags, for example "library assistant editing".
        SCOPED_TRACE(navRawValue(c.nav).toStdString() + (c.assistant ? " assistant" : "")
                     + (c.editing ? " editing" : ""));
        setAssistantEnabled(c.assistant);
        test::MainWindowFixture fixture;
        fixture.libraryEditing->setEditing(c.editing);
        MainWindowModel model(fixture.environment());
        model.navigation()->setSelectedNav(c.nav);
        model.navigation()->setReadyResultID(earlierBanner);
        model.navigation()->setHistoryInitialSelection(earlierSelection);

        const QUuid saved = QUuid::createUuid();
        // Called directly, without the transcription service, so this test covers the choice
        // alone.
        model.navigation()->handleSavedResult(saved);

        switch (c.effect) {
        case Effect::nothing:
            EXPECT_EQ(model.navigation()->selectedNav(), c.nav);
            EXPECT_EQ(model.navigation()->readyResultID(), earlierBanner);
            EXPECT_EQ(model.navigation()->historyInitialSelection(), earlierSelection);
            break;
        case Effect::banner:
            EXPECT_EQ(model.navigation()->selectedNav(), c.nav);
            EXPECT_EQ(model.navigation()->readyResultID(), saved);
            // The banner only announces the transcript; the library's preselection stays until the
            // user opens it.
            EXPECT_EQ(model.navigation()->historyInitialSelection(), earlierSelection);
            break;
        case Effect::library:
            EXPECT_EQ(model.navigation()->selectedNav(), QuillmarshNav::library);
            // Going to the library also clears an earlier banner, not just the one this save might
            // have raised.
            EXPECT_EQ(model.navigation()->readyResultID(), std::nullopt);
            EXPECT_EQ(model.navigation()->historyInitialSelection(), saved);
            break;
        }
    }
    setAssistantEnabled(true);
}

// A missing identifier must not open the library with nothing to select.
TEST(MainWindowSavedResult, NoIdentifierChangesNothing)
{
    test::MainWindowFixture fixture;
    MainWindowModel model(fixture.environment());
    model.navigation()->setSelectedNav(QuillmarshNav::transcribe);
    model.navigation()->handleSavedResult(std::nullopt);
    EXPECT_EQ(model.navigation()->selectedNav(), QuillmarshNav::transcribe);
    EXPECT_EQ(model.navigation()->historyInitialSelection(), std::nullopt);
}

// The service keeps its last saved id as part of its state, so a window opened later sees an old
// id. Only an id that is new since the window opened may move the user.
TEST(MainWindowSavedResult, FollowsTheServiceButNotWhatWasSavedBeforeTheWindowOpened)
{
    test::MainWindowFixture fixture;
    // Saves through the real service call and returns the id it then publishes.
    const auto save = [&] {
        PublishedResult result;
        result.text = u"A short transcript of a talk"_qs;
        result.language = u"en"_qs;
        EXPECT_TRUE(fixture.transcription.saveToHistory(result, HistorySource::file, u"talk.mp4"_qs, true));
        // Lets queued main-thread work run, so that a window that is open has seen the save before
        // the id is returned.
        test::drainMainThread();
        return fixture.transcription.published().lastSavedHistoryID;
    };
    // Saved before the model exists, so the service already holds an id when the window opens.
    save();
    MainWindowModel model(fixture.environment());
    model.navigation()->setSelectedNav(QuillmarshNav::transcribe);
    // Another change of the service's state repeats the old identifier.
    fixture.transcription.setProgressNote(u"Ready"_qs);
    test::drainMainThread();
    EXPECT_EQ(model.navigation()->selectedNav(), QuillmarshNav::transcribe);
    EXPECT_EQ(model.navigation()->historyInitialSelection(), std::nullopt);

    const auto saved = save();
    // Without this stop, the last comparison would also hold for two empty optionals.
    ASSERT_TRUE(saved);
    EXPECT_EQ(model.navigation()->selectedNav(), QuillmarshNav::library);
    EXPECT_EQ(model.navigation()->historyInitialSelection(), saved);
}

// One event per real change, named "screen.opened", with the screen as its only tag and no
// numbers. The screen name can differ from the section's raw value: record is reported as
// "dictate".
TEST(MainWindowScreens, EverySectionChangeIsRecordedUnderItsScreenName)
{
    test::MainWindowFixture fixture;
    MainWindowModel model(fixture.environment());
    struct Step {
        QuillmarshNav nav;
        bool assistant;
        const char* screen; // none: nothing recorded
    };
    const Step steps[] = {
        {QuillmarshNav::home, true, nullptr}, // the section the window opens with
        {QuillmarshNav::record, true, "dictate"},
        {QuillmarshNav::home, false, "home"},
        {QuillmarshNav::library, false, "library"},
        {QuillmarshNav::library, false, nullptr}, // not a change
        {QuillmarshNav::home, true, "assistant"},
        {QuillmarshNav::subtitles, true, "subtitles"},
    };
    for (const Step& step : steps) {
        // Set before the section is selected, because the name depends on the switch at that
        // moment: home gives "home" with it off and "assistant" with it on.
        setAssistantEnabled(step.assistant);
        // Each step is measured against its own starting count, so events of earlier steps don't
        // matter.
        const qsizetype before = fixture.productHealth->events.size();
        model.navigation()->setSelectedNav(step.nav);
        if (!step.screen) {
            EXPECT_EQ(fixture.productHealth->events.size(), before) << navRawValue(step.nav).toStdString();
            continue;
        }
        // Stops here on a mismatch, because last() must not be called on an empty list.
        ASSERT_EQ(fixture.productHealth->events.size(), before + 1) << step.screen;
        const auto& [name, numbers, tags] = fixture.productHealth->events.last();
        EXPECT_EQ(name, u"screen.opened"_qs);
        EXPECT_TRUE(numbers.isEmpty());
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(tags, (QMap<QString, QString>{{u"screen"_qs, QString::fromLatin1(step.screen)}}));
    }
    setAssistantEnabled(true);
}

// Writes through the Qt property by name, with text in place of the enum, which is the form a QML
// view can use.
TEST(MainWindowSettingsPane, TheSettingsViewWritesBackOnlyRealPanes)
{
    test::MainWindowFixture fixture;
    MainWindowModel model(fixture.environment());
    model.navigation()->setProperty("settingsInitialSection", u"listen"_qs);
    EXPECT_EQ(model.navigation()->settingsInitialSection(), SettingsSection::listen);
    // Neither a wrongly cased name nor an empty string is a pane, so the earlier "listen" stays.
    model.navigation()->setProperty("settingsInitialSection", u"Listen"_qs);
    model.navigation()->setProperty("settingsInitialSection", QString());
    EXPECT_EQ(model.navigation()->settingsInitialSection(), SettingsSection::listen);
}

} // namespace
} // namespace qm
