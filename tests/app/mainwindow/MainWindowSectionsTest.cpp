// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetailColumnModel.h"
#include "HeaderBarModel.h"
#include "MainWindowFixture.h"
#include "ReadyBannerModel.h"
#include "SectionPlaceholderModel.h"
#include "SectionRegistry.h"
#include "core/settings/SettingsKeys.h"
#include "services/view/AppAudioPickerViewModel.h"
#include "support/EventLoop.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Puts the interface language and the assistant switch back after each test:
// the process shares one set of user defaults.
class WindowSettingsTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a test that stops halfway still leaves English and the
    // assistant on for the next one.
    void TearDown() override
    {
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
        SettingsKeys::assistantEnabled.write(UserDefaults::standard(), true);
        // Runs what these writes may have queued now, rather than in the middle of the next test.
        test::drainMainThread();
    }
};
using SectionRegistryTest = WindowSettingsTest;
using HeaderBarModelTest = WindowSettingsTest;
using DetailColumnModelTest = WindowSettingsTest;
using ReadyBannerModelTest = WindowSettingsTest;

// Sets "assistant.enabled" and waits until the registry has seen it.
void setAssistantEnabled(SectionRegistry& sections, bool enabled)
{
    SettingsKeys::assistantEnabled.write(UserDefaults::standard(), enabled);
    // The registry learns of the write through the event loop, so reading it straight away could
    // still give the old state. The helper returns void because a fatal assertion needs that.
    ASSERT_TRUE(QM_PUMP_UNTIL(sections.assistantEnabled() == enabled));
}

// Only the name matters to these tests; an empty one stands for a recording without a name.
HistoryItem itemNamed(const QString& name)
{
    HistoryItem item;
    item.sourceName = name;
    return item;
}

// Holds the defaults for every section before any real view is registered.
TEST_F(SectionRegistryTest, EverySectionStartsOnItsPlaceholderWithItsOwnTexts)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    SectionRegistry& sections = *window.sections();
    for (const QuillmarshNav nav : allNavCases) {
        SCOPED_TRACE(navRawValue(nav).toStdString());
        // The registry's current values follow the window's navigation, so the section is selected
        // before they are read.
        window.navigation()->setSelectedNav(nav);
        EXPECT_EQ(sections.currentName(), navRawValue(nav));
        EXPECT_TRUE(sections.currentComponent().toString().endsWith(u"/SectionPlaceholder.qml"));
        auto* placeholder = qobject_cast<SectionPlaceholderModel*>(sections.currentViewModel());
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->symbol(), navSymbol(nav));
        // The flag is true because the switch is on here; home's title depends on it.
        EXPECT_EQ(placeholder->title(), navTitle(nav, true));
        EXPECT_EQ(placeholder->subtitle(), navSubtitle(nav, true));
    }
}

// View models are made on demand and kept, so that going back to a section finds the state it was
// left in.
TEST_F(SectionRegistryTest, ASectionKeepsItsViewModelWhileTheWindowLives)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    SectionRegistry& sections = *window.sections();
    // Counts factory calls, which shows a second creation even if it reused the same address.
    int made = 0;
    sections.registerSection(QuillmarshNav::library,
                             {[&](MainWindowModel&, QObject* parent) {
                                  ++made;
                                  // The object belongs to the parent passed in, so the test
                                  // doesn't delete it.
                                  return new QObject(parent);
                              },
                              QUrl(QStringLiteral("qrc:/library.qml"))});

    window.navigation()->setSelectedNav(QuillmarshNav::library);
    // A QPointer turns null when its object is destroyed, which lets the end of the test see that
    // the old view model is gone.
    QPointer<QObject> first = sections.currentViewModel();
    for (const QuillmarshNav nav : allNavCases) {
        window.navigation()->setSelectedNav(nav);
        // Asks each section for its view model during the tour, so the others are really built and
        // could push the library's out.
        sections.currentViewModel();
    }
    window.navigation()->setSelectedNav(QuillmarshNav::library);
    EXPECT_EQ(sections.currentViewModel(), first.data());
    EXPECT_EQ(sections.currentComponent(), QUrl(QStringLiteral("qrc:/library.qml")));
    EXPECT_EQ(made, 1);

    // A replaced entry drops the old view model and makes its own.
    QSignalSpy currentChanged(&sections, &SectionRegistry::currentChanged);
    sections.registerSection(QuillmarshNav::library, SectionRegistry::placeholderEntry(QuillmarshNav::library));
    // The library is the section on show, so replacing its entry must tell the view to reload.
    EXPECT_EQ(currentChanged.count(), 1);
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(qobject_cast<SectionPlaceholderModel*>(sections.currentViewModel()), nullptr);
}

// The notice takes home's place under a name, component and view model of its own, without the
// selected section changing.
TEST_F(SectionRegistryTest, HomeShowsTheUnavailableNoticeWhileTheAssistantIsOff)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    SectionRegistry& sections = *window.sections();
    QSignalSpy currentChanged(&sections, &SectionRegistry::currentChanged);

    setAssistantEnabled(sections, false);
    // The view is told once, by the switch alone.
    EXPECT_EQ(currentChanged.count(), 1);
    EXPECT_EQ(sections.currentName(), u"assistantUnavailable"_qs);
    EXPECT_TRUE(sections.currentComponent().toString().endsWith(u"/AssistantUnavailable.qml"));
    auto* notice = qobject_cast<SectionPlaceholderModel*>(sections.currentViewModel());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->title(), u"The assistant is off"_qs);
    EXPECT_EQ(notice->subtitle(), u"Turn it on in Settings \u2192 Models & Quality."_qs);

    // Other sections do not follow the switch.
    window.navigation()->setSelectedNav(QuillmarshNav::settings);
    EXPECT_EQ(sections.currentName(), u"settings"_qs);
    // Drops the signals counted so far, including those from moving to settings, so that the next
    // count belongs to the switch alone.
    currentChanged.clear();
    setAssistantEnabled(sections, true);
    // Settings looks the same with the switch on or off, so a signal here would reload the view
    // for nothing.
    EXPECT_EQ(currentChanged.count(), 0);

    window.navigation()->setSelectedNav(QuillmarshNav::home);
    EXPECT_EQ(sections.currentName(), u"home"_qs);
    // Home must return to its own view model and not keep showing the notice's.
    EXPECT_NE(sections.currentViewModel(), notice);
}

// Where the language model cannot run, the notice says why instead of
// pointing to the switch in Models & Quality, which cannot be turned on.
TEST_F(SectionRegistryTest, WithoutARunnableLanguageModelTheNoticeSaysWhyInsteadOfPointingToTheSwitch)
{
    test::MainWindowFixture fixture;
    // Done before the window is built, so that the window starts with this state.
    fixture.withoutLanguageModel();
    MainWindowModel window(fixture.environment());
    SectionRegistry& sections = *window.sections();
    setAssistantEnabled(sections, false);
    auto* notice = qobject_cast<SectionPlaceholderModel*>(sections.currentViewModel());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->title(), u"The assistant is off"_qs);
    // Only the subtitle differs from the usual notice; the title above is the same in both cases.
    EXPECT_EQ(notice->subtitle(), u"This local AI model is not available on this platform."_qs);
}

// The undo toast and the beta notice have neither a component nor a view model until something
// registers them, while the picker comes with the registry.
TEST_F(SectionRegistryTest, TheAppAudioPickerSheetClosesItselfAndOtherSheetsStartEmpty)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    SectionRegistry& sections = *window.sections();
    EXPECT_TRUE(sections.undoToastComponent().isEmpty());
    EXPECT_EQ(sections.undoToastViewModel(), nullptr);
    EXPECT_TRUE(sections.betaNoticeComponent().isEmpty());
    EXPECT_EQ(sections.betaNoticeViewModel(), nullptr);

    ASSERT_FALSE(sections.appAudioPickerComponent().isEmpty());
    // The sheet is opened through the window's flag, the same flag that closing has to reset.
    window.setShowAppAudioPicker(true);
    auto* picker = qobject_cast<AppAudioPickerViewModel*>(sections.appAudioPickerViewModel());
    ASSERT_NE(picker, nullptr);
    // The picker works on the environment's own system audio object, not on a copy.
    EXPECT_EQ(picker->controller(), &fixture.systemAudio);
    picker->close();
    // The picker's close() reaches back to the window, so the sheet's view needs no handler for
    // that.
    EXPECT_FALSE(window.showAppAudioPicker());
}

// Some sections have a longer or different subtitle in the bar than in the sidebar, so both the
// text and the difference are checked.
TEST_F(HeaderBarModelTest, ShowsTheSectionWithTheBarsOwnSubtitle)
{
    struct Case {
        QuillmarshNav nav;
        const char* title;
        const char* subtitle;
        // Whether the bar's subtitle equals navSubtitle(); it keeps the two texts from being
        // merged or split by accident.
        bool sameAsSidebar;
    };
    const Case cases[] = {
        {QuillmarshNav::transcribe, "Transcribe",
         "Transcription, translation, subtitles and dubbing \u2014 locally on this computer", false},
        {QuillmarshNav::translate, "Translate", "Text, files and subtitles \u2014 processed locally", false},
        {QuillmarshNav::record, "Dictate", "Voice \u2192 text, into any app", false},
        {QuillmarshNav::subtitles, "Subtitles", "Editor, translation and dubbing \u00b7 floating captions", false},
        {QuillmarshNav::activity, "Activity", "Everything running right now", true},
        {QuillmarshNav::library, "Library", "Folders, recordings, transcripts and translations", true},
        {QuillmarshNav::settings, "Settings", "Behaviour, hotkeys and automation", true},
    };
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    HeaderBarModel& header = *window.sections()->header();
    // The window opens on home, which has no header bar.
    EXPECT_FALSE(header.shown());
    QSignalSpy changed(&header, &HeaderBarModel::changed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        window.navigation()->setSelectedNav(c.nav);
        EXPECT_TRUE(header.shown());
        EXPECT_EQ(header.symbol(), navSymbol(c.nav));
        EXPECT_EQ(header.title(), QString::fromUtf8(c.title));
        EXPECT_EQ(header.subtitle(), QString::fromUtf8(c.subtitle));
        // Compares against the live sidebar text, so changing only one of the two texts fails
        // here.
        EXPECT_EQ(header.subtitle() == navSubtitle(c.nav, true), c.sameAsSidebar);
    }
    // Each row selects a different section from the one before, starting from home, so seven rows
    // give exactly seven signals.
    EXPECT_EQ(changed.count(), std::ssize(cases));
    window.navigation()->setSelectedNav(QuillmarshNav::home);
    EXPECT_FALSE(header.shown());
    // The bar is empty as well as hidden on home, so no title of the previous section lingers.
    EXPECT_TRUE(header.title().isEmpty());
}

// Covers the two things that change the bar while the section stays the same.
TEST_F(HeaderBarModelTest, TextsFollowTheInterfaceLanguageAndThePillFollowsDictation)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    HeaderBarModel& header = *window.sections()->header();
    window.navigation()->setSelectedNav(QuillmarshNav::library);
    QSignalSpy changed(&header, &HeaderBarModel::changed);

    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("ru"));
    // The language change arrives through the event loop; the count of one also shows that the
    // texts are ready when the signal is sent.
    ASSERT_TRUE(QM_PUMP_UNTIL(changed.count() == 1));
    EXPECT_EQ(header.title(), u"Библиотека"_qs);
    EXPECT_EQ(header.subtitle(), u"Папки, записи, расшифровки и переводы"_qs);
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("es"));
    ASSERT_TRUE(QM_PUMP_UNTIL(changed.count() == 2));
    EXPECT_EQ(header.title(), u"Biblioteca"_qs);
    // The symbol belongs to the section and is the same in every language.
    EXPECT_EQ(header.symbol(), u"folder.fill"_qs);

    using State = DictationControl::State;
    // The pill stands for work in progress: listening and transcribing show it, while idle and a
    // missing permission do not.
    const std::pair<State, bool> states[] = {
        {State::idle, false}, {State::listening, true}, {State::transcribing, true}, {State::permissionNeeded, false}};
    for (const auto& [state, pill] : states) {
        fixture.dictation->current = state;
        // Setting the state sends nothing by itself, so the signal is sent by hand, as a real
        // change would.
        emit fixture.dictation->changed();
        EXPECT_EQ(header.showsRecordingPill(), pill) << int(state);
    }
}

// The error is state of the history store; the detail column decides where to show it and passes
// the dismissal back.
TEST_F(DetailColumnModelTest, ASaveErrorShowsEverywhereButTheLibraryUntilDismissed)
{
    test::MainWindowFixture fixture;
    // Needed before the window is built and before the save, which has to fail for this test to
    // mean anything.
    fixture.useUnwritableLibrary();
    MainWindowModel window(fixture.environment());
    DetailColumnModel& detail = *window.sections()->detail();
    EXPECT_FALSE(detail.showsSaveError());

    QSignalSpy changed(&detail, &DetailColumnModel::changed);
    ASSERT_FALSE(fixture.history->save(itemNamed(QStringLiteral("talk.m4a"))));
    // At least one signal, since a failing save may report more than one change.
    EXPECT_GE(changed.count(), 1);
    EXPECT_FALSE(detail.saveErrorMessage().isEmpty());
    for (const QuillmarshNav nav : allNavCases) {
        window.navigation()->setSelectedNav(nav);
        // The error itself stays set during the tour; only its display depends on the section, so
        // it comes back on leaving the library.
        EXPECT_EQ(detail.showsSaveError(), nav != QuillmarshNav::library) << navRawValue(nav).toStdString();
    }

    // Moves out of the library first; there the error is hidden anyway and the check after
    // dismissal would prove nothing.
    window.navigation()->setSelectedNav(QuillmarshNav::activity);
    detail.dismissSaveError();
    // Dismissing clears the error in the history itself, not just in this view.
    EXPECT_FALSE(fixture.history->lastSaveError().has_value());
    EXPECT_FALSE(detail.showsSaveError());
    EXPECT_FALSE(detail.showsReadAloudBar());
}

// The banner looks the id up in the history and uses the item's name when it has one.
TEST_F(ReadyBannerModelTest, NamesTheSavedTranscriptWhileTheLibraryHoldsIt)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    ReadyBannerModel& banner = *window.sections()->readyBanner();
    // No result is ready yet, so there is nothing to announce.
    EXPECT_FALSE(banner.shown());

    const HistoryItem named = itemNamed(QStringLiteral("Interview.m4a"));
    const HistoryItem unnamed = itemNamed(QString());
    fixture.history->insertAtFront(named);
    fixture.history->insertAtFront(unnamed);
    struct Case {
        std::optional<QUuid> id;
        const char* message;
    };
    const Case cases[] = {
        {named.id, "\u201cInterview.m4a\u201d is saved in the Library."},
        {unnamed.id, "The finished transcript is saved in the Library."},
        {QUuid::createUuid(), "The finished transcript is saved in the Library."},
    };
    QSignalSpy changed(&banner, &ReadyBannerModel::changed);
    for (const Case& c : cases) {
        window.navigation()->setReadyResultID(c.id);
        EXPECT_TRUE(banner.shown());
        EXPECT_EQ(banner.message(), QString::fromUtf8(c.message));
    }
    // The three ids differ, so each one set gives one signal.
    EXPECT_EQ(changed.count(), std::ssize(cases));

    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("ru"));
    window.navigation()->setReadyResultID(named.id);
    // The whole sentence is translated, including its quotation marks, while the recording's name
    // stays as it is.
    EXPECT_EQ(banner.message(), u"«Interview.m4a» сохранено в библиотеке."_qs);
}

// Both actions take the banner away; only opening touches the section and the library's
// preselection.
TEST_F(ReadyBannerModelTest, OpenGoesToTheTranscriptAndDismissKeepsTheSection)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    ReadyBannerModel& banner = *window.sections()->readyBanner();
    const QUuid id = QUuid::createUuid();

    // Starts outside the library, so that staying and going there can be told apart.
    window.navigation()->setSelectedNav(QuillmarshNav::subtitles);
    window.navigation()->setReadyResultID(id);
    banner.dismissReadyResult();
    EXPECT_FALSE(banner.shown());
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::subtitles);
    EXPECT_EQ(window.navigation()->historyInitialSelection(), std::nullopt);

    // Dismissing cleared the result, so it is set again to give the second action something to
    // open.
    window.navigation()->setReadyResultID(id);
    banner.openReadyResult();
    EXPECT_FALSE(banner.shown());
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::library);
    EXPECT_EQ(window.navigation()->historyInitialSelection(), id);
}

// The two share the bottom edge of the window, so the banner moves up while the toast is there.
TEST_F(ReadyBannerModelTest, StandsAboveTheUndoToastWhileADeletionCanBeUndone)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    ReadyBannerModel& banner = *window.sections()->readyBanner();
    EXPECT_EQ(banner.bottomInset(), 18);
    QSignalSpy changed(&banner, &ReadyBannerModel::changed);
    // An empty PendingUndo is enough: what counts is that one is set, not what it holds.
    fixture.history->setPendingUndo(PendingUndo{});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(banner.undoPending());
    // 74 more than the resting inset of 18, which leaves room for the toast beneath.
    EXPECT_EQ(banner.bottomInset(), 92);
    fixture.history->setPendingUndo(std::nullopt);
    // Once the undo is gone the inset must drop back, or the banner would float above an empty
    // gap.
    EXPECT_EQ(banner.bottomInset(), 18);
}

} // namespace
} // namespace qm
