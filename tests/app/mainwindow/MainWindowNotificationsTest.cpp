// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"

#include "core/MenuBarNotifications.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

// Each request starts from the same window: the transcribe section, the
// library preselecting `previous`, the "about" pane, the composer holding `composer`.
struct Case {
    const char* name;
    // Put into the assistant's draft before the window model is built; rows that don't concern the
    // draft leave it empty.
    QString composer;
    std::function<void(MenuBarNotifications& notifier)> post;
    QuillmarshNav nav;
    // True expects the library to preselect `requested`; false expects `previous` to survive the
    // request.
    bool selectsNewItem;
    SettingsSection pane;
    QString composerAfter;
};

// Kept at namespace scope so that the lambdas without a capture can use it too.
const QUuid requested = QUuid::createUuid();

// Runs each row through a fresh window and then checks all four outcomes, so a request that
// touches something outside its own concern fails as well. Unusable values are dropped one by one:
// a bad id or pane name still opens its section.
TEST(MainWindowNotifications, EachRequestSelectsItsSectionAndUsesOnlyUsableValues)
{
    // The first row's lambda captures this by reference, so it has to stay alive until the loop
    // has posted that row.
    const QString id = requested.toString(QUuid::WithoutBraces);
    const Case cases[] = {
        {"history with an id", {}, [&](MenuBarNotifications& notifier) { emit notifier.ostrelOpenHistory({{u"id"_qs, id}}); },
         QuillmarshNav::library, true, SettingsSection::about, {}},
        {"history with a malformed id", {},
         [](MenuBarNotifications& notifier) { emit notifier.ostrelOpenHistory({{u"id"_qs, u"not-an-id"_qs}}); }, QuillmarshNav::library, false,
         SettingsSection::about, {}},
        {"history with an id that is not text", {},
         [](MenuBarNotifications& notifier) { emit notifier.ostrelOpenHistory({{u"id"_qs, QVariant::fromValue(requested)}}); },
         QuillmarshNav::library, false, SettingsSection::about, {}},
        {"history without user info", {}, [](MenuBarNotifications& notifier) { emit notifier.ostrelOpenHistory({}); }, QuillmarshNav::library,
         false, SettingsSection::about, {}},
        {"settings on models", {}, [](MenuBarNotifications& notifier) { emit notifier.ostrelOpenSettings({{u"section"_qs, u"models"_qs}}); },
         QuillmarshNav::settings, false, SettingsSection::models, {}},
        {"settings on a wrongly cased pane", {},
         [](MenuBarNotifications& notifier) { emit notifier.ostrelOpenSettings({{u"section"_qs, u"Models"_qs}}); }, QuillmarshNav::settings, false,
         SettingsSection::about, {}},
        {"settings pane from outside settings", {},
         [](MenuBarNotifications& notifier) { emit notifier.ostrelSettingsSection({{u"section"_qs, u"support"_qs}}); }, QuillmarshNav::settings,
         false, SettingsSection::support, {}},
        {"activity", {}, [](MenuBarNotifications& notifier) { emit notifier.ostrelOpenActivity({}); }, QuillmarshNav::activity, false,
         SettingsSection::about, {}},
        {"a draft after a word", u"word"_qs, [](MenuBarNotifications& notifier) { emit notifier.ostrelOpenAssistant({{u"draft"_qs, u"Sum up"_qs}}); },
         QuillmarshNav::home, false, SettingsSection::about, u"word\nSum up"_qs},
        {"a draft after text ending in spaces", u"word  "_qs,
         [](MenuBarNotifications& notifier) { emit notifier.ostrelOpenAssistant({{u"draft"_qs, u" Sum up"_qs}}); }, QuillmarshNav::home, false,
         SettingsSection::about, u"word  \n Sum up"_qs},
        {"a draft over spaces", u" \n "_qs, [](MenuBarNotifications& notifier) { emit notifier.ostrelOpenAssistant({{u"draft"_qs, u"Sum up"_qs}}); },
         QuillmarshNav::home, false, SettingsSection::about, u"Sum up"_qs},
        {"an empty draft", u"word"_qs, [](MenuBarNotifications& notifier) { emit notifier.ostrelOpenAssistant({{u"draft"_qs, QString()}}); },
         QuillmarshNav::home, false, SettingsSection::about, u"word"_qs},
        {"the assistant without user info", u"word"_qs, [](MenuBarNotifications& notifier) { emit notifier.ostrelOpenAssistant({}); },
         QuillmarshNav::home, false, SettingsSection::about, u"word"_qs},
    };
    const QUuid previous = QUuid::createUuid();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row keeps drafts and connections from leaking into the next one.
        test::MainWindowFixture fixture;
        fixture.assistant->setDraft(c.composer);
        MainWindowModel model(fixture.environment());
        // No row expects transcribe afterwards, so the section seen at the end must come from the
        // request.
        model.navigation()->setSelectedNav(QuillmarshNav::transcribe);
        model.navigation()->setHistoryInitialSelection(previous);
        // No row asks for "about", so finding it afterwards means that the pane was left alone, as
        // with the wrongly cased "Models".
        model.navigation()->setSettingsInitialSection(SettingsSection::about);

        // The expectations follow without running the event loop, so the window has to answer the
        // signal directly.
        c.post(fixture.notifications);

        EXPECT_EQ(model.navigation()->selectedNav(), c.nav);
        // The id must be text that parses as a UUID. "not-an-id", a QUuid stored as itself in the
        // variant, and a missing entry all keep `previous`.
        EXPECT_EQ(model.navigation()->historyInitialSelection(), c.selectsNewItem ? requested : previous);
        EXPECT_EQ(model.navigation()->settingsInitialSection(), c.pane);
        // A draft goes on a new line after existing text, with neither side trimmed: "word  " and
        // " Sum up" give "word  \n Sum up". A composer holding only whitespace is replaced, and an
        // empty or absent draft changes nothing.
        EXPECT_EQ(fixture.assistant->draft(), c.composerAfter);
    }
}

// The table above covers the same request from another section, where it also navigates; here only
// the pane may move.
TEST(MainWindowNotifications, APaneRequestWhileInSettingsOnlySwitchesThePane)
{
    test::MainWindowFixture fixture;
    MainWindowModel model(fixture.environment());
    model.navigation()->setSelectedNav(QuillmarshNav::settings);
    // Taken after settings is selected, since entering a section records an event of its own that
    // must not count against the request.
    const qsizetype events = fixture.productHealth->events.size();
    QSignalSpy navigated(model.navigation(), &WindowNavigation::selectedNavChanged);
    QSignalSpy paneChanged(model.navigation(), &WindowNavigation::settingsInitialSectionChanged);

    emit fixture.notifications.ostrelSettingsSection({{u"section"_qs, u"support"_qs}});

    EXPECT_EQ(model.navigation()->settingsInitialSection(), SettingsSection::support);
    // One signal for the pane and none for the section: the request must not select settings again
    // when the window is already there.
    EXPECT_EQ(paneChanged.count(), 1);
    EXPECT_EQ(navigated.count(), 0);
    EXPECT_EQ(fixture.productHealth->events.size(), events) << "no screen was opened";
}

// Requests arrive through a notifier that outlives the window, so the window's connections must
// end with it.
TEST(MainWindowNotifications, AClosedWindowNoLongerAnswers)
{
    test::MainWindowFixture fixture;
    {
        // The inner scope destroys the model while the fixture, with its notifier and assistant,
        // lives on.
        MainWindowModel model(fixture.environment());
    }
    emit fixture.notifications.ostrelOpenAssistant({{u"draft"_qs, u"Sum up"_qs}});
    // A handler that was still connected would have left "Sum up" in the draft.
    EXPECT_TRUE(fixture.assistant->draft().isEmpty());
}

} // namespace
} // namespace qm
