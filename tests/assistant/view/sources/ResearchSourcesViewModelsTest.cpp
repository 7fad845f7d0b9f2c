// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResearchSourcesFixture.h"

#include "assistant/view/sources/AssistantChatResearchContextViewModel.h"
#include "assistant/view/sources/AssistantChatResearchSourcesViewModel.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QSignalSpy>

namespace qm::test {
namespace {

using Mode = AssistantResearchMode;

// Drives two view models, a sheet of sources and a panel, over the one store the fixture owns, and
// compares what they show with the conversation read back through `selected()` and `stored()`. A
// test puts the chat in a known state with `settle()`, acts through a view model, pumps the event
// loop until the change has ended, then reads the result. Changes sent through the store raise a
// busy flag at once and finish later, so reading the stored list before the pump would see the old
// one. The interface language is shared by all these tests and is put back to English after each.
class ResearchSourcesViewModelsTest : public ResearchSourcesFixture {
protected:
    // Two tests here switch the language to Russian or Spanish. The standard defaults outlive a
    // test, so without this write the next one would compare its English texts with translated
    // ones.
    void TearDown() override
    {
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
        ResearchSourcesFixture::TearDown();
    }
    // Reads the rows anew on each call, in row order: notes, letters, untitled. Comparing the
    // whole vector also catches a neighbouring tick that moved when only one should have.
    static std::vector<bool> checks(AssistantChatResearchSourcesViewModel& sheet)
    {
        std::vector<bool> on;
        for (const auto& row : sheet.sources()->rows())
            on.push_back(row.checked);
        return on;
    }
    // A checkbox change, waited for until the sheet's change has ended.
    void toggle(AssistantChatResearchSourcesViewModel& sheet, int row, bool on)
    {
        sheet.setSourceChecked(row, on);
        // Both flags are awaited because a control is refused while either is up, so a following
        // `toggle()` could otherwise do nothing. On a timeout ASSERT_TRUE leaves only this helper;
        // the failure is recorded and the calling test goes on.
        ASSERT_TRUE(QM_PUMP_UNTIL(!sheet.isUpdating() && !store->isChangingConversation()));
    }
};

TEST_F(ResearchSourcesViewModelsTest, TheCheckboxesFollowTheChatAndEveryChangeGoesThroughTheStore)
{
    // Built before the chat is settled, so the checks below also show that the sheet follows the
    // store without a call to `refresh()`.
    AssistantChatResearchSourcesViewModel sheet(*store);
    const auto& sources = sheet.sources()->rows();
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0].title, u"Field notes"_qs);
    EXPECT_EQ(sources[0].author, u"Ada Byron"_qs);
    EXPECT_EQ(sources[2].title, u"scan-0041.pdf"_qs); // a blank title shows the file
    // The outer parentheses are needed: the preprocessor would take the commas inside the braces
    // for separators of macro arguments.
    EXPECT_EQ(checks(sheet), (std::vector{false, false, false}));

    // The chat's collection, while it has no list of its own.
    settle(std::nullopt, rivers.id);
    // A list of `std::nullopt` lets the ticks come from the collection's own sources, rows 0 and 1
    // here. An empty vector means something else, as the later step with `std::vector<QUuid>{}`
    // shows.
    EXPECT_EQ(checks(sheet), (std::vector{true, true, false}));
    ASSERT_EQ(sheet.collections()->rows().size(), 1u);
    EXPECT_TRUE(sheet.collections()->rows()[0].inThisChat);
    EXPECT_EQ(sheet.collections()->rows()[0].detail, u"3 saved passages"_qs);

    // Turning a source on sends the shown list with it appended, and another
    // set of sources is no longer that collection.
    sheet.setSourceChecked(2, true);
    // Checked before any event is processed: the flag must rise inside the call itself, so that no
    // second change can start in between.
    EXPECT_TRUE(sheet.isUpdating());
    EXPECT_TRUE(sheet.isBusy());
    ASSERT_TRUE(QM_PUMP_UNTIL(!sheet.isUpdating()));
    // The shown list was notes and letters, taken from the collection; adding row 2 writes all
    // three as the chat's own list, with the new one last.
    const std::vector<QUuid> three{notes.id, letters.id, untitled.id};
    EXPECT_EQ(stored().researchSourceIDs, three);
    EXPECT_FALSE(stored().researchDossierID);
    EXPECT_EQ(checks(sheet), (std::vector{true, true, true}));
    EXPECT_FALSE(sheet.collections()->rows()[0].inThisChat);

    // On again keeps one; off removes it.
    toggle(sheet, 0, true);
    EXPECT_EQ(stored().researchSourceIDs, three);
    toggle(sheet, 0, false);
    // Removing the first of the three keeps the other two in their order, and the order is part of
    // the comparison.
    EXPECT_EQ(stored().researchSourceIDs, (std::vector{letters.id, untitled.id}));
    EXPECT_EQ(checks(sheet), (std::vector{false, true, true}));

    // An empty list is "none", even beside a collection.
    settle(std::vector<QUuid>{}, rivers.id);
    EXPECT_EQ(checks(sheet), (std::vector{false, false, false}));
    // The mark on the collection follows the chat's collection id and not the ticks: here no
    // source is ticked and the mark is still on.
    EXPECT_TRUE(sheet.collections()->rows()[0].inThisChat);

    // "Use in chat" points the chat at the collection and its sources.
    settle(std::vector{letters.id}, std::nullopt);
    sheet.useCollection(0);
    ASSERT_TRUE(QM_PUMP_UNTIL(!sheet.isUpdating()));
    // Both the id and the source list are written. The single `letters` set before is replaced by
    // the collection's sources, not merged with them.
    EXPECT_EQ(stored().researchDossierID, rivers.id);
    EXPECT_EQ(stored().researchSourceIDs, rivers.sourceIDs);
    EXPECT_TRUE(sheet.collections()->rows()[0].inThisChat);
}

TEST_F(ResearchSourcesViewModelsTest, TheSheetLoadsTheLibraryWhenShownAndFollowsIt)
{
    research.sourceList.clear();
    research.dossierList.clear();
    // With the hold on, a load request is parked in `heldLoad` and not answered. It must be set
    // before `appear()`, or the moment between asking and receiving could not be observed.
    research.holdLoad = true;
    AssistantChatResearchSourcesViewModel sheet(*store);
    EXPECT_EQ(sheet.sources()->rowCount(), 0);
    sheet.appear();
    ASSERT_TRUE(research.heldLoad);
    // The library is filled only after the request has been made, so the two rows counted below
    // can come only from the answer to that load.
    research.sourceList = {notes, letters};
    research.dossierList = {rivers};
    // `std::exchange` empties the slot before the callback runs, so the slot is free again for the
    // next held load.
    std::exchange(research.heldLoad, {})();
    EXPECT_EQ(sheet.sources()->rowCount(), 2);
    EXPECT_EQ(sheet.collections()->rowCount(), 1);

    // A sheet closed before the load ends is left alone.
    auto closed = std::make_unique<AssistantChatResearchSourcesViewModel>(*store);
    closed->appear();
    // The sheet is destroyed while its load is still pending; the callback below then runs with no
    // sheet left to receive the answer.
    closed.reset();
    std::exchange(research.heldLoad, {})();
}

TEST_F(ResearchSourcesViewModelsTest, WaitingAttachmentsDecideTheCheckboxesAndAChangeSendsTheirSources)
{
    // The chat's own choice is `letters` and the waiting attachments point at `notes`, so the
    // ticks below tell which of the two was used.
    settle(std::vector{letters.id}, std::nullopt);
    const QUuid attached = attach(u"field-notes.txt"_qs, notes.id);
    const QUuid plain = attach(u"letter.txt"_qs);
    store->setPendingAttachmentIDs({plain, attached});
    AssistantChatResearchSourcesViewModel sheet(*store);
    // Only the attachment tied to a library source ticks a row. The plain one has no source and
    // adds nothing, and the chat's own `letters` is not shown while attachments wait.
    EXPECT_EQ(checks(sheet), (std::vector{true, false, false}));

    toggle(sheet, 2, true);
    // The change starts from the shown list, `notes`, and appends `untitled`. The earlier
    // `letters` is dropped, because it was not ticked when the user acted.
    EXPECT_EQ(stored().researchSourceIDs, (std::vector{notes.id, untitled.id}));
    // The waiting documents now are the chat's sources: they leave the composer.
    EXPECT_TRUE(store->pendingAttachmentIDs().empty());
    EXPECT_EQ(checks(sheet), (std::vector{true, false, true}));
}

TEST_F(ResearchSourcesViewModelsTest, ACollectionShowsItsExactCountOrItsSavedPassages)
{
    ResearchDossier counted = rivers;
    counted.id = QUuid::createUuid();
    counted.topic = u"How many times does the word river appear in these texts?"_qs;
    ResearchCountResult result;
    result.term = u"River"_qs;
    // The detail text adds the counts up over the sources: 3 in one and 2 in the other give the 5
    // occurrences expected below.
    result.counts = {{notes.id, 3}, {letters.id, 2}};
    counted.counts = {result};
    // Keeps the same counting topic but has no results, so the row falls back to the saved
    // passages: the results decide which text is shown, not the wording of the topic.
    ResearchDossier uncounted = counted;
    uncounted.id = QUuid::createUuid();
    uncounted.counts.clear();
    research.dossierList = {counted, uncounted};
    AssistantChatResearchSourcesViewModel sheet(*store);
    ASSERT_EQ(sheet.collections()->rows().size(), 2u);
    EXPECT_EQ(sheet.collections()->rows()[0].detail, u"“River”: 5 occurrences"_qs);
    EXPECT_EQ(sheet.collections()->rows()[1].detail, u"3 saved passages"_qs);

    QSignalSpy changed(&sheet, &AssistantChatResearchSourcesViewModel::changed);
    // No event loop is pumped after this write, so the signal and the new texts must be there as
    // soon as it returns.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"ru"_qs);
    EXPECT_FALSE(changed.isEmpty());
    // Russian picks the noun's form by the number: 5 takes «вхождений» while 3 takes «фрагмента»,
    // so the two rows exercise two plural forms.
    EXPECT_EQ(sheet.collections()->rows()[0].detail, u"«River»: 5 вхождений"_qs);
    EXPECT_EQ(sheet.collections()->rows()[1].detail, u"3 сохранённых фрагмента"_qs);
}

// While the chat is not ready, an answer is written, the research library is
// busy or a change runs, no control of the sheet or the panel changes
// anything; "Done" always closes, and "Manage library" waits only for a
// change of the sheet or an import.
TEST_F(ResearchSourcesViewModelsTest, EveryControlWaitsWhileTheChatOrTheLibraryIsBusy)
{
    // A starting state that each control below would alter if it got through: row 1 would add
    // `letters`, the collection would set an id, `Collect` would change the mode and `remove()`
    // would empty the list.
    settle(std::vector{notes.id}, std::nullopt, Mode::automatic);
    struct Case {
        const char* name;
        std::function<void()> enter;
        std::function<void()> leave;
        bool managesLibrary;
    };
    const Case cases[] = {
        {"the chat is not ready", [&] { store->setChangingConversation(true); },
         [&] { store->setChangingConversation(false); }, true},
        {"an answer is being written", [&] { store->answerProgress().setGenerating(true); },
         [&] { store->answerProgress().setGenerating(false); }, true},
        {"the research library is busy", [&] { research.busy = true; }, [&] { research.busy = false; }, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        AssistantChatResearchSourcesViewModel sheet(*store);
        AssistantChatResearchContextViewModel panel(*store);
        QSignalSpy chooseSources(&panel, &AssistantChatResearchContextViewModel::chooseSourcesRequested);
        test.enter();
        // `research.busy` is assigned directly in one of the cases, so the sheet is told to read
        // its state again before it is checked.
        sheet.refresh();
        EXPECT_TRUE(sheet.isBusy());
        EXPECT_EQ(sheet.canManageLibrary(), test.managesLibrary);
        EXPECT_TRUE(panel.isLocked());
        sheet.setSourceChecked(1, true);
        sheet.useCollection(0);
        panel.chooseMode(AssistantChatResearchContextViewModel::Collect);
        panel.remove();
        panel.chooseSources();
        EXPECT_FALSE(sheet.isUpdating());
        EXPECT_FALSE(panel.isClearing());
        EXPECT_TRUE(chooseSources.isEmpty());
        // Drained while the block is still on, so that work posted by a control that should have
        // refused would run now and show in the comparisons below.
        drainMainThread();
        test.leave();
        EXPECT_EQ(selected().researchSourceIDs, std::vector{notes.id});
        EXPECT_EQ(selected().researchMode, Mode::automatic);
        EXPECT_FALSE(selected().researchDossierID);
        EXPECT_EQ(stored().researchSourceIDs, std::vector{notes.id});
        sheet.refresh();
        EXPECT_FALSE(sheet.isBusy());
        EXPECT_FALSE(panel.isLocked());
    }

    // A change of the sheet's own: everything waits, "Manage library" too,
    // until the store has answered.
    AssistantChatResearchSourcesViewModel sheet(*store);
    // A source change passes through a library load, so holding that load keeps the sheet in the
    // middle of its change for as long as the checks need.
    research.holdLoad = true;
    sheet.setSourceChecked(1, true);
    EXPECT_TRUE(sheet.isUpdating());
    EXPECT_TRUE(sheet.showsProgress());
    EXPECT_FALSE(sheet.canManageLibrary());
    sheet.setSourceChecked(2, true); // refused: one change at a time
    // Switched off before the held load is released, so that a later load is not parked and the
    // wait below can end.
    research.holdLoad = false;
    ASSERT_TRUE(research.heldLoad);
    std::exchange(research.heldLoad, {})();
    ASSERT_TRUE(QM_PUMP_UNTIL(!sheet.isUpdating() && !store->isChangingConversation()));
    // `untitled` is missing because the second request was dropped, not queued until the first one
    // ended.
    EXPECT_EQ(stored().researchSourceIDs, (std::vector{notes.id, letters.id}));
    EXPECT_TRUE(sheet.canManageLibrary());
}

TEST_F(ResearchSourcesViewModelsTest, ThePanelSaysWhatTheNextRequestReadsAndSetsItsTask)
{
    AssistantChatResearchContextViewModel panel(*store);
    QSignalSpy changed(&panel, &AssistantChatResearchContextViewModel::changed);
    settle(std::vector{notes.id}, std::nullopt);
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_EQ(panel.sourceSummary(), u"Field notes"_qs);
    EXPECT_EQ(panel.scopeText(), u"Scope: complete source text"_qs);
    EXPECT_TRUE(panel.taskName().isEmpty());
    settle(std::vector{notes.id, letters.id}, std::nullopt);
    EXPECT_EQ(panel.sourceSummary(), u"Field notes · Letters"_qs);
    // One source gives the "complete source text" wording, while two or more are counted. The
    // later check with zero sources uses the counted form as well.
    EXPECT_EQ(panel.scopeText(), u"Scope: all 2 selected sources"_qs);
    EXPECT_TRUE(panel.showsTaskMenu());

    // The task picker: analysis needs a collection with an included passage.
    EXPECT_FALSE(panel.canAnalyze());
    panel.chooseMode(AssistantChatResearchContextViewModel::Analyze);
    // A choice that cannot be made leaves the mode as it was; it does not fall to some other task.
    EXPECT_EQ(panel.mode(), AssistantChatResearchContextViewModel::Automatic);
    panel.chooseMode(AssistantChatResearchContextViewModel::Collect);
    EXPECT_EQ(panel.mode(), AssistantChatResearchContextViewModel::Collect);
    EXPECT_EQ(panel.taskName(), u"Find and save passages"_qs);
    // The panel shows the new mode at once, but the stored chat follows later, so the next
    // `settle()` waits until the save has landed.
    ASSERT_TRUE(QM_PUMP_UNTIL(stored().researchMode == Mode::collect));

    settle(rivers.sourceIDs, rivers.id, Mode::collect);
    EXPECT_TRUE(panel.canAnalyze());
    panel.chooseMode(AssistantChatResearchContextViewModel::Analyze);
    EXPECT_EQ(panel.mode(), AssistantChatResearchContextViewModel::Analyze);
    EXPECT_EQ(panel.collectionLine(), u"Collection: Rivers in the valley"_qs);
    // The scope counts included passages only: this collection has 3 saved ones, as its row in the
    // sheet says, and 2 of them are included.
    EXPECT_EQ(panel.scopeText(), u"Scope: 2 included saved passages"_qs);
    // A draft that asks for an exact count overrides the passage scope although `Analyze` was
    // chosen: the panel goes back to the 2 whole sources, and loses that scope again only if the
    // draft changes.
    store->setDraft(u"How many times does the word river appear in these texts?"_qs);
    EXPECT_EQ(panel.scopeText(), u"Scope: all 2 selected sources"_qs);
    EXPECT_EQ(panel.modeDescription(), u"Exact counts use the complete selected text."_qs);

    QSignalSpy chooseSources(&panel, &AssistantChatResearchContextViewModel::chooseSourcesRequested);
    panel.chooseSources();
    EXPECT_EQ(chooseSources.count(), 1);

    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"es"_qs);
    EXPECT_EQ(panel.scopeText(), u"Alcance: todas las fuentes elegidas (2)"_qs);
    // Only the label is translated; the collection's title is the user's own text and stays as
    // written.
    EXPECT_EQ(panel.collectionLine(), u"Colección: Rivers in the valley"_qs);
}

TEST_F(ResearchSourcesViewModelsTest, RemoveClearsTheChatsSourcesOrOnlyTheWaitingAttachments)
{
    settle(std::vector{notes.id}, rivers.id, Mode::collect);
    const QUuid first = attach(u"letter.txt"_qs);
    const QUuid second = attach(u"field-notes.txt"_qs, letters.id);
    store->setPendingAttachmentIDs({first, second});
    AssistantChatResearchContextViewModel panel(*store);
    EXPECT_FALSE(panel.showsTaskMenu());
    // The attachment tied to a source appears under that source's title, not its file name
    // `field-notes.txt`, and comes before the plain file although it was attached second.
    EXPECT_EQ(panel.sourceSummary(), u"Letters · letter.txt"_qs);

    // The waiting attachments leave the composer; the chat keeps its choice.
    panel.remove();
    // Dropping attachments is no change of the conversation, so nothing is pending afterwards and
    // no pump is needed before the checks.
    EXPECT_FALSE(panel.isClearing());
    EXPECT_FALSE(store->isChangingConversation());
    EXPECT_TRUE(store->pendingAttachmentIDs().empty());
    EXPECT_EQ(selected().researchSourceIDs, std::vector{notes.id});
    EXPECT_EQ(selected().researchDossierID, rivers.id);
    EXPECT_TRUE(panel.showsTaskMenu());
    EXPECT_EQ(panel.sourceSummary(), u"Field notes"_qs);

    // Then the chat's own sources go: an empty list, present, no collection.
    panel.remove();
    EXPECT_TRUE(panel.isClearing());
    EXPECT_TRUE(panel.isLocked());
    ASSERT_TRUE(QM_PUMP_UNTIL(!panel.isClearing()));
    for (const AssistantConversation& seen : {selected(), stored()}) {
        // An absent optional never equals a vector, so this also proves that the list is present.
        // Absent would mean "use the collection's sources", not "none".
        EXPECT_EQ(seen.researchSourceIDs, std::vector<QUuid>{});
        EXPECT_FALSE(seen.researchDossierID);
        EXPECT_EQ(seen.researchMode, Mode::automatic);
    }
    EXPECT_FALSE(panel.isLocked());
    EXPECT_EQ(panel.scopeText(), u"Scope: all 0 selected sources"_qs);
}

} // namespace
} // namespace qm::test
