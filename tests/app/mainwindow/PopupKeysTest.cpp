// SPDX-License-Identifier: GPL-3.0-or-later
// Every popup of the main window answers the keyboard: a real Escape pressed on
// the window closes it through the path its Cancel button runs, and Return
// presses the default action where the popup has one.
#include "DialogMediaFileChooser.h"
#include "MainWindowFixture.h"
#include "MainWindowOnScreen.h"
#include "RestoredWindowState.h"
#include "WindowJobs.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "library/view/HistoryDetailViewModel.h"
#include "library/view/HistoryViewModel.h"
#include "library/view/LibraryListModel.h"
#include "SectionRegistry.h"
#include "services/view/transcribe/ActivityCenterModel.h"
#include "services/view/transcribe/SubtitlesPaneModel.h"
#include "support/EventLoop.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

// The window over the fixture with the dialog open panel, every section registered.
struct DialogChooserFixture : test::MainWindowFixture {
    // Works on a copy of the base environment and swaps in the address of a member, so this
    // fixture has to outlive the window built from the result.
    MainWindowEnvironment withDialogChooser()
    {
        MainWindowEnvironment env = environment();
        env.fileChooser = &dialogChooser;
        return env;
    }
    DialogMediaFileChooser dialogChooser;
};

// The members are public because the open and cancelled functions of the popup cases are not
// members of the test; they reach its window, fixture and helpers through a reference.
class PopupKeysTest : public ::testing::Test {
public:
    // root is declared last, so the harness and the window are already constructed when this
    // initializer hands them over to be shown.
    PopupKeysTest() : root(test::showMainWindow(harness, window, {1180, 760})) {}
    void TearDown() override
    {
        // Runs after each test of this fixture and of the one derived from it, while the window
        // and harness still exist: members are destroyed only after TearDown.
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
        test::drainMainThread();
    }

    // Searches from the window itself and asks for a QObject, since a Qt Quick popup is not an
    // item. The tests check the result for null before reading its properties.
    QObject* popup(const char* name) { return test::findNamed<QObject>(&harness.window(), QString::fromLatin1(name)); }
    // A saved transcript; a timed one opens the subtitle editor to be edited.
    HistoryItem savedItem(bool timed = true)
    {
        // The item goes in only once the history has finished loading. A timeout here is recorded
        // as a failure but does not stop the helper.
        EXPECT_TRUE(QM_PUMP_UNTIL(!fixture.history->isLoading()));
        HistoryItem item;
        item.sourceName = u"talk.mp3"_qs;
        item.sourceType = HistorySource::file;
        item.text = u"hello"_qs;
        // One segment running from 0 to 1 carries the same text as the item. Without it the item
        // has text but no timing.
        if (timed)
            item.segments = {{0, 1, u"hello"_qs, std::nullopt, {}}};
        // The item is listed first and then saved; the copy returned gives the callers the id by
        // which they select or delete it.
        fixture.history->insertAtFront(item);
        EXPECT_TRUE(fixture.history->save(item));
        return item;
    }
    // Only the URL is staged; this helper does not write a file at that path.
    void stageFile() { window.jobs()->stageMediaURLs({QUrl::fromLocalFile(test::TemporaryHome::current().path() + u"/talk.mp3"_qs)}); }
    void confirmChannelListing()
    {
        // A listing made by hand, with a single video, takes the place of a fetched one. It is set
        // before the flag that shows the question, so the question has its content when it
        // appears.
        MediaDownloader::ChannelMetadata listing;
        listing.title = u"Evening Lectures"_qs;
        listing.videos.append({u"1"_qs, u"Lecture 1"_qs, QUrl(u"https://example.org/watch?v=1"_qs)});
        window.channelConfirmation()->setPendingMetadata(listing);
        window.channelConfirmation()->setShowConfirm(true);
    }
    // The library showing a saved transcript in its detail.
    HistoryViewModel* libraryShowingItem(bool timed = true)
    {
        // The item must exist before its row can be selected. The row is addressed by the id as
        // text without braces, and settling lets the view follow the selection.
        const HistoryItem item = savedItem(timed);
        auto* library = section<HistoryViewModel>(QuillmarshNav::library);
        library->selectRow(item.id.toString(QUuid::WithoutBraces));
        harness.settle();
        return library;
    }
    // Clicks the button named `name` as the pointer would, through its signal.
    void click(const char* name) { QMetaObject::invokeMethod(popup(name), "clicked"); }
    // A window sheet that has no cancel button: the window's sheets take
    // whatever component a section registers, so this one is a plain file.
    void registerBetaNotice()
    {
        const QString path = test::homeFile(
            u"Notice.qml"_qs, "import QtQuick\nItem { property var viewModel; implicitWidth: 240; implicitHeight: 90 }\n");
        // The factory parents the plain QObject it makes to the object it is given, so Qt's
        // ownership deletes it. The sheet has to be registered before anything asks to show it.
        window.sections()->registerSheet(SectionRegistry::Sheet::betaNotice,
                                         {[](MainWindowModel&, QObject* parent) { return new QObject(parent); },
                                          QUrl::fromLocalFile(path)});
    }
    template <typename Model>
    Model* section(QuillmarshNav nav)
    {
        // This is more than a lookup: it switches the window to the section and lets the view
        // settle first. A cancelled check that calls it therefore navigates too. The result is
        // null when the section's view model is not a Model.
        window.navigation()->setSelectedNav(nav);
        harness.settle();
        return qobject_cast<Model*>(window.sections()->viewModel(nav));
    }

    // First made, last gone: what the popups' paths change is put back.
    test::RestoredWindowState restored;
    // The order of these members matters. The window takes its environment from the fixture, so
    // the fixture comes first; destruction runs backwards, so the harness with its views goes
    // before the window model, and the window before the fixture.
    DialogChooserFixture fixture;
    MainWindowModel window{fixture.withDialogChooser()};
    test::ViewHarness harness;
    QQuickItem* root;
};

// One popup: how the test opens it, and what its Cancel path leaves behind.
struct PopupCase {
    const char* popup;
    // Only has to trigger the popup; run() waits until it is open.
    std::function<void(PopupKeysTest&)> open;
    // Looks at the models rather than at the popup, to tell a close through Cancel from a popup
    // that merely disappeared or ran its action.
    std::function<bool(PopupKeysTest&)> cancelled;
};

class PopupEscapeTest : public PopupKeysTest {
protected:
    void run(const PopupCase& c)
    {
        SCOPED_TRACE(c.popup);
        c.open(*this);
        QObject* shown = popup(c.popup);
        ASSERT_NE(shown, nullptr);
        // A popup counts as opened only when its enter transition is over, so Escape is not sent
        // into a half-open one.
        ASSERT_TRUE(QM_PUMP_UNTIL(shown->property("opened").toBool()));
        QTest::keyClick(&harness.window(), Qt::Key_Escape);
        // A closing popup stays visible through its exit transition, hence the wait instead of a
        // single look.
        EXPECT_TRUE(QM_PUMP_UNTIL(!shown->property("visible").toBool())) << "Escape left it open";
        EXPECT_TRUE(c.cancelled(*this)) << "it closed without its cancel path";
    }
};

// The transcribe pane's sheets and choices, and the library's clear and delete confirmations.
std::vector<PopupCase> sheetAndConfirmationCases()
{
    // The functions capture nothing and act on the test passed to them, so the list can be built
    // apart from the window. For the job sheet, a hidden sheet is not enough: the pending URLs
    // must be gone as well.
    return {
        {"jobSetupSheet", [](PopupKeysTest& t) { t.stageFile(); },
         [](PopupKeysTest& t) { return !t.window.stagedJob()->isShown() && t.window.stagedJob()->pendingJobURLs().isEmpty(); }},
        {"channelConfirmation", [](PopupKeysTest& t) { t.confirmChannelListing(); },
         [](PopupKeysTest& t) { return !t.window.channelConfirmation()->showConfirm() && t.fixture.channelBatch.calls.filter(u"start"_qs).isEmpty(); }},
        {"appAudioPickerSheet", [](PopupKeysTest& t) { t.window.setShowAppAudioPicker(true); },
         [](PopupKeysTest& t) { return !t.window.showAppAudioPicker(); }},
        {"openPanelChoice", [](PopupKeysTest& t) { t.fixture.dialogChooser.open(); },
         [](PopupKeysTest& t) { return !t.window.stagedJob()->isShown(); }},
        {"clearAllConfirmation",
         [](PopupKeysTest& t) {
             // Something has to be saved first, or the check for a history that is not empty could
             // not show that nothing was cleared.
             t.savedItem();
             t.section<HistoryViewModel>(QuillmarshNav::library)->requestClearAll();
         },
         [](PopupKeysTest& t) {
             auto* library = t.section<HistoryViewModel>(QuillmarshNav::library);
             return !library->showClearConfirm() && !t.fixture.history->items().empty();
         }},
        {"deleteConfirmation",
         [](PopupKeysTest& t) {
             const HistoryItem item = t.savedItem();
             t.section<SubtitlesPaneModel>(QuillmarshNav::subtitles)->requestDelete(item.id.toString(QUuid::WithoutBraces));
         },
         [](PopupKeysTest& t) {
             auto* pane = t.section<SubtitlesPaneModel>(QuillmarshNav::subtitles);
             return !pane->showsDeleteConfirmation() && !t.fixture.history->items().empty();
         }},
    };
}

// The library's editor, placeholders, menus and discard confirmation, the activity's delete
// confirmation, the format picker, the beta notice and the theme menu.
std::vector<PopupCase> editorAndMenuCases()
{
    return {
        {"subtitleEditorSheet",
         [](PopupKeysTest& t) {
             const HistoryItem item = t.savedItem();
             auto* library = t.section<HistoryViewModel>(QuillmarshNav::library);
             library->selectRow(item.id.toString(QUuid::WithoutBraces));
             library->detail()->openSubtitleEditor();
         },
         [](PopupKeysTest& t) { return !t.section<HistoryViewModel>(QuillmarshNav::library)->detail()->showSubtitleEditor(); }},
        {"deleteTranslationsConfirmation",
         [](PopupKeysTest& t) { t.section<ActivityCenterModel>(QuillmarshNav::activity)->requestDeleteTranslations(); },
         [](PopupKeysTest& t) { return !t.section<ActivityCenterModel>(QuillmarshNav::activity)->showDeleteTranslations(); }},
        {"discardConfirmation",
         [](PopupKeysTest& t) {
             // Saved without segments, so the text itself is edited. The new text "hello there"
             // differs from the saved "hello", which leaves an unsaved change.
             auto* library = t.libraryShowingItem(false);
             library->detail()->beginEditing();
             library->detail()->setEditedText(u"hello there"_qs);
             // Asking whether the library may be left is what raises the confirmation; the answer
             // is no while the change is unsaved.
             EXPECT_FALSE(library->mayLeave());
         },
         [](PopupKeysTest& t) {
             auto* library = t.section<HistoryViewModel>(QuillmarshNav::library);
             // Cancel means staying: the question is gone but editing goes on. Discarding would
             // have ended it.
             return !library->showDiscardConfirm() && library->detail()->isEditing();
         }},
        {"meetingBriefPlaceholder", [](PopupKeysTest& t) { t.libraryShowingItem()->detail()->openMeetingBrief(); },
         [](PopupKeysTest& t) { return !t.section<HistoryViewModel>(QuillmarshNav::library)->detail()->showMeetingBrief(); }},
        {"dubbingPlaceholder", [](PopupKeysTest& t) { t.libraryShowingItem()->detail()->openDubbing(); },
         [](PopupKeysTest& t) { return !t.section<HistoryViewModel>(QuillmarshNav::library)->detail()->showDubbing(); }},
        {"sourceFilterMenu",
         [](PopupKeysTest& t) {
             t.libraryShowingItem();
             t.click("sourceFilterButton");
         },
         [](PopupKeysTest& t) { return !t.section<HistoryViewModel>(QuillmarshNav::library)->list()->sourceFilter().has_value(); }},
        {"moreMenu",
         [](PopupKeysTest& t) {
             t.libraryShowingItem();
             t.click("moreButton");
         },
         [](PopupKeysTest& t) {
             // The menu leaves no state of its own to check, so the proof is that neither
             // placeholder was opened.
             auto* detail = t.section<HistoryViewModel>(QuillmarshNav::library)->detail();
             return !detail->showMeetingBrief() && !detail->showDubbing();
         }},
        {"formatPicker",
         [](PopupKeysTest& t) {
             // Called for its navigation alone; the model it returns is not used.
             t.section<QObject>(QuillmarshNav::transcribe);
             t.window.linkField()->setShowFormatPicker(true);
         },
         [](PopupKeysTest& t) { return !t.window.linkField()->showFormatPicker(); }},
        {"betaNoticeSheet",
         [](PopupKeysTest& t) {
             t.registerBetaNotice();
             t.window.startupTask()->setShowBetaNotice(true);
         },
         [](PopupKeysTest& t) { return !t.window.startupTask()->showBetaNotice(); }},
        {"themeChoices",
         [](PopupKeysTest& t) {
             // The button is themeMenu and the popup it opens is themeChoices. Closing without a
             // choice must leave no theme mode stored in the defaults.
             QMetaObject::invokeMethod(t.popup("themeMenu"), "clicked");
         },
         [](PopupKeysTest&) { return !UserDefaults::standard().contains(SettingsKeys::themeModeRaw.name()); }},
    };
}

TEST_F(PopupEscapeTest, EscapeClosesEveryPopupThroughItsCancelPath)
{
    std::vector<PopupCase> cases = sheetAndConfirmationCases();
    // The temporary list lives until the loop ends, so its cases can be moved out one by one.
    for (PopupCase& c : editorAndMenuCases())
        cases.push_back(std::move(c));
    for (const PopupCase& c : cases) {
        run(c);
        // An ASSERT inside run() returns only from run(). All cases share one window, so after a
        // failure a popup left open could take the next case's Escape.
        if (HasFailure())
            return;
    }
}

// Return presses the default action of the popups that have one.
TEST_F(PopupKeysTest, ReturnStartsTheDefaultActionOfTheSheet)
{
    stageFile();
    QObject* sheet = popup("jobSetupSheet");
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QM_PUMP_UNTIL(sheet->property("opened").toBool()));
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    EXPECT_TRUE(QM_PUMP_UNTIL(!window.stagedJob()->isShown()));
    // The sheet must be off the screen before the next popup opens, because the second Return goes
    // to the same window.
    EXPECT_TRUE(QM_PUMP_UNTIL(!sheet->property("visible").toBool()));

    confirmChannelListing();
    QObject* question = popup("channelConfirmation");
    ASSERT_TRUE(QM_PUMP_UNTIL(question->property("opened").toBool()));
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    EXPECT_TRUE(QM_PUMP_UNTIL(!window.channelConfirmation()->showConfirm()));
    // Exactly one start is recorded, the counterpart of the Escape case, where there must be none.
    EXPECT_EQ(fixture.channelBatch.calls.filter(u"start"_qs).size(), 1);
}

} // namespace
} // namespace qm
