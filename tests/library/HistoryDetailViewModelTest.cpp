// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryStoreFixture.h"
#include "core/settings/SettingsKeys.h"
#include "library/LibraryDateText.h"
#include "library/view/HistoryDetailViewModel.h"
#include "library/view/LibraryEditingState.h"
#include "library/view/SubtitleEditorViewModel.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeMeetingBriefControl.h"
#include "support/fakes/FakeWebLinkOpener.h"

#include <QSignalSpy>

namespace qm::test {
namespace {

using Kind = HistoryDetailViewModel::TranscriptKind;

// Times are in seconds: a start of 3 is read out as "00:03" in the speaker test below. The last
// member stays empty, and the speaker is empty too unless a test passes one.
HistorySegment segment(float start, float end, const QString& text, std::optional<QString> speaker = std::nullopt)
{
    return HistorySegment{start, end, text, std::move(speaker), std::nullopt};
}

// The view model gets raw pointers to the members of this fixture, so a detail must not outlive
// it. The tests keep their detail in a local variable, which is destroyed before the fixture is.
class HistoryDetailViewModelTest : public HistoryStoreFixture {
protected:
    // The tests compare English texts such as "3 matches", "Current segment" and "Mar 1, 2025", so
    // the interface language is pinned before the view model exists.
    void SetUp() override { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("en")); }

    // The delay before a count runs on this clock, so it passes only when a test advances it and
    // not with real time.
    ManualClock findClock;
    LibraryEditingState editing;
    FakeWebLinkOpener webLinks;
    FakeMeetingBriefControl meetingBrief;
    // Null until detailWith() fills it. A test that builds its detail with detailOver(nullptr) has
    // no store here and must not call listed().
    std::unique_ptr<HistoryStore> store;

    // A null history is enough for tests that look at display, find or sheets. Tests that check
    // what a save leaves in the list or on disk go through detailWith() instead.
    std::unique_ptr<HistoryDetailViewModel> detailOver(HistoryStore* history)
    {
        HistoryDetailEnvironment environment;
        environment.history = history;
        environment.editing = &editing;
        environment.clock = &findClock;
        environment.webLinks = &webLinks;
        environment.meetingBrief = &meetingBrief;
        return std::make_unique<HistoryDetailViewModel>(environment);
    }

    // A loaded store holding `items`, and a detail over it.
    std::unique_ptr<HistoryDetailViewModel> detailWith(const std::vector<HistoryItem>& items)
    {
        // The items are put in place before loadedStore() runs, so that the load finds them.
        for (const HistoryItem& listed : items)
            stored(listed);
        store = loadedStore();
        return detailOver(store.get());
    }

    // Lets the pending count pass its wait and applies its result.
    void finishCounting(HistoryDetailViewModel& detail)
    {
        // The spy has to exist before the clock moves, or a result applied early would go unseen.
        QSignalSpy applied(detail.find(), &TranscriptFindModel::resultsChanged);
        // The count must already be asleep on the clock; advancing earlier would move the time
        // before its wait began, and the wait would then not be over. A failed ASSERT leaves this
        // helper only, and the calling test runs on.
        ASSERT_TRUE(findClock.waitForSleepers(1));
        findClock.advance(TranscriptFindModel::countDelay);
        // wait() runs the event loop and accepts just a signal that arrives during the call, so
        // the result has to come back through the loop and not from inside advance().
        ASSERT_TRUE(applied.wait(10000));
    }

    // The id must belong to an item in the list, because the search result is dereferenced
    // directly. The reference points into the store's own list, so the tests call this again after
    // each change instead of keeping the result.
    const HistoryItem& listed(const QUuid& id) const
    {
        return *std::find_if(store->items().begin(), store->items().end(),
                             [&](const HistoryItem& entry) { return entry.id == id; });
    }

    static QVariant role(TranscriptRowsModel& rows, int row, int role) { return rows.data(rows.index(row), role); }
};

// ---- find

TEST_F(HistoryDetailViewModelTest, FindCountsTheQueryInTheSegmentsAndStepsThroughTheRowsWithHits)
{
    // "the" is found once in "The end" and twice in "other theme" (o-the-r and the-me), never in
    // "no hit". That makes 3 matches in 2 rows: case is ignored and hits inside words count.
    HistoryItem timed = item(QStringLiteral("Talk"), 10);
    timed.segments = {segment(0, 2, QStringLiteral("The end")), segment(2, 4, QStringLiteral("no hit")),
                      segment(4, 6, QStringLiteral("other theme"))};
    auto detail = detailOver(nullptr);
    detail->setItem(timed);
    QSignalSpy scrolled(detail->find(), &TranscriptFindModel::scrollRequested);

    detail->setQuery(QStringLiteral("the"));
    EXPECT_TRUE(detail->showsFindBar()) << "the bar stands at once; the count follows";
    finishCounting(*detail);

    EXPECT_EQ(detail->find()->countText(), QStringLiteral("3 matches"));
    // The total counts hits, while the position counts rows with hits, hence 3 against 2. The dash
    // stands until the first step: a finished count selects no row and does not scroll.
    EXPECT_EQ(detail->find()->positionText(), QStringLiteral("–/2"));
    EXPECT_TRUE(scrolled.isEmpty());
    detail->find()->step(+1);
    EXPECT_EQ(detail->find()->positionText(), QStringLiteral("1/2"));
    detail->find()->step(-1);
    EXPECT_EQ(detail->find()->positionText(), QStringLiteral("2/2")) << "wraps from the first row to the last";
    EXPECT_EQ(scrolled.size(), 2);
    EXPECT_EQ(scrolled[0][0].toInt(), 0);
    // The rows with hits are 0 and 2, so the second of them is reported as 2. An index among the
    // hits alone would be 1 and would scroll to the row without a hit.
    EXPECT_EQ(scrolled[1][0].toInt(), 2) << "the row index of the transcript, not of the rows with hits";

    TranscriptRowsModel& rows = *detail->segments();
    // The highlight keeps the spelling of the transcript, "The", and not that of the query, "the".
    EXPECT_TRUE(role(rows, 0, TranscriptRowsModel::RichTextRole).toString().contains(QStringLiteral(">The</span>")));
    EXPECT_EQ(role(rows, 1, TranscriptRowsModel::RichTextRole).toString(), QString()) << "a row without hits stays plain";
    EXPECT_EQ(role(rows, 0, TranscriptRowsModel::AnchorRole).toString(), QStringLiteral("seg-0"));
}

TEST_F(HistoryDetailViewModelTest, TypingWithinTheWaitCountsOnceAndABlankQueryClearsAtOnce)
{
    HistoryItem timed = item(QStringLiteral("Talk"), 10);
    timed.segments = {segment(0, 2, QStringLiteral("the theory"))};
    auto detail = detailOver(nullptr);
    detail->setItem(timed);

    // Each key is followed by 100 ms, too little for the wait to end, and the next key starts the
    // wait again. Of "t", "th" and "the" only the last is counted, and it occurs twice in "the
    // theory".
    for (const char* typed : {"t", "th", "the"}) {
        detail->setQuery(QString::fromLatin1(typed));
        findClock.advance(std::chrono::milliseconds(100));
    }
    finishCounting(*detail);
    // Work still queued on the main thread is run first, so that a late count for "t" or "th"
    // would show up in countRuns().
    test::drainMainThread();
    EXPECT_EQ(detail->find()->countRuns(), 1);
    EXPECT_EQ(detail->find()->total(), 2);

    // Stepping first gives the find bar a position, so the check below shows that a blank query
    // removes it along with the total.
    detail->find()->step(+1);
    // A space, a tab and a no-break space together are treated as no query at all. The clock is
    // not advanced after this, so the bar, the total and the highlights must go within the call
    // itself.
    detail->setQuery(QStringLiteral(" \t\u00a0"));
    EXPECT_EQ(detail->find()->total(), 0) << "without waiting";
    EXPECT_EQ(detail->find()->positionText(), QString());
    EXPECT_FALSE(detail->showsFindBar());
    EXPECT_EQ(role(*detail->segments(), 0, TranscriptRowsModel::RichTextRole).toString(), QString());
}

TEST_F(HistoryDetailViewModelTest, AnItemWithoutSegmentsShowsItsLinesWithHitsOnlyWhileAQueryFindsThem)
{
    HistoryItem plain = item(QStringLiteral("Memo"), 10);
    // Of the five lines the empty one and the one of two spaces are dropped, which leaves three
    // rows. Anchors number the rows that remain, so "we go" is para-1 although it is the fourth
    // line of the text.
    plain.text = QStringLiteral("go on\n\n  \nwe go\nstop");
    auto detail = detailOver(nullptr);
    detail->setItem(plain);
    EXPECT_EQ(detail->transcriptKind(), Kind::WholeText);

    detail->setQuery(QStringLiteral("go"));
    finishCounting(*detail);
    EXPECT_EQ(detail->transcriptKind(), Kind::Lines);
    EXPECT_EQ(detail->lines()->texts(), (QStringList{QStringLiteral("go on"), QStringLiteral("we go"), QStringLiteral("stop")}));
    EXPECT_EQ(role(*detail->lines(), 1, TranscriptRowsModel::AnchorRole).toString(), QStringLiteral("para-1"));
    // A line without a hit is still listed, but without rich text, so the reader sees the hits in
    // their context.
    EXPECT_EQ(role(*detail->lines(), 2, TranscriptRowsModel::RichTextRole).toString(), QString());

    detail->setQuery(QString());
    EXPECT_EQ(detail->transcriptKind(), Kind::WholeText);

    // Another item never shows the lines cut from the previous one.
    detail->setQuery(QStringLiteral("go"));
    finishCounting(*detail);
    HistoryItem other = item(QStringLiteral("Other"), 20);
    other.text = QStringLiteral("nothing");
    // The query "go" is still set here and no new count has run. The old lines must therefore be
    // cleared by setItem() itself and not by the next result.
    detail->setItem(other);
    EXPECT_EQ(detail->transcriptKind(), Kind::WholeText);
    EXPECT_EQ(detail->lines()->rowCount(), 0);
}

// ---- editing

TEST_F(HistoryDetailViewModelTest, EditingAPlainTranscriptStoresTheTextAndCancelLeavesItAsItWas)
{
    const HistoryItem memo = item(QStringLiteral("Memo"), 10);
    auto detail = detailWith({memo});
    detail->setItem(listed(memo.id));

    detail->beginEditing();
    EXPECT_TRUE(detail->isEditing());
    // The view model's own flag and the shared LibraryEditingState have to change together,
    // because the shared one tells the rest of the library that it is busy.
    EXPECT_TRUE(editing.isEditing());
    EXPECT_EQ(detail->transcriptKind(), Kind::Editor);
    EXPECT_EQ(detail->editedText(), memo.text);
    EXPECT_EQ(detail->dragText(), QString()) << "the transcript cannot be dragged out while edited";

    detail->setEditedText(QStringLiteral("discarded"));
    detail->cancelEdit();
    EXPECT_FALSE(detail->isEditing());
    EXPECT_FALSE(editing.isEditing());
    EXPECT_EQ(listed(memo.id).text, memo.text);
    detail->beginEditing();
    EXPECT_EQ(detail->editedText(), memo.text) << "the next edit starts from the item again";

    detail->setEditedText(QStringLiteral("Corrected text"));
    EXPECT_TRUE(detail->saveEdit());
    EXPECT_FALSE(detail->isEditing());
    EXPECT_EQ(listed(memo.id).text, QStringLiteral("Corrected text"));
    // The file is read back as well as the list, since a save has to reach both the memory and the
    // disk.
    EXPECT_EQ(historyfile::readItemFile(historyfile::filePath(directory, memo.id)).text, QStringLiteral("Corrected text"));
}

TEST_F(HistoryDetailViewModelTest, SavingDropsTheSegmentsOnlyWhenTheTextChanged)
{
    // Texts are compared as Unicode text and not code unit by code unit: "e" followed by U+0301
    // equals the single character "é". The second case is therefore no change, so the segments
    // stay and the stored text keeps its composed form.
    const struct {
        const char* name;
        QString edited;
        QString storedText;
        bool keepsSegments;
    } cases[] = {
        {"unchanged", QStringLiteral("café au lait"), QStringLiteral("café au lait"), true},
        {"the same characters decomposed", QStringLiteral("cafe\u0301 au lait"), QStringLiteral("café au lait"), true},
        {"changed", QStringLiteral("tea"), QStringLiteral("tea"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryItem memo = item(QStringLiteral("Memo"), 10);
        memo.text = QStringLiteral("café au lait");
        // The item starts without segments because beginEditing() on a timed one would open the
        // subtitle editor instead of the plain editor.
        auto detail = detailWith({memo});
        detail->setItem(memo);
        detail->beginEditing();
        // The item gained segments under the same id while the editor was open.
        memo.segments = {segment(0, 1, QStringLiteral("café au lait"))};
        // An item with the same id refreshes what is shown and leaves the edit open, while one
        // with another id would end it. The store was loaded without these segments, so finding
        // them there after an unchanged save shows that the item held by the view model is what
        // gets stored.
        detail->setItem(memo);
        ASSERT_TRUE(detail->isEditing());

        detail->setEditedText(c.edited);
        EXPECT_TRUE(detail->saveEdit());
        EXPECT_EQ(listed(memo.id).text, c.storedText);
        EXPECT_EQ(listed(memo.id).segments.empty(), !c.keepsSegments);
        // The next case loads its own store, which must not find the item this one saved.
        store.reset();
        QDir(directory).removeRecursively();
    }
}

TEST_F(HistoryDetailViewModelTest, AFailedSaveKeepsTheEditorAndTheDraftAndTheListedText)
{
    const HistoryItem memo = item(QStringLiteral("Memo"), 10);
    auto detail = detailWith({memo});
    detail->setItem(memo);
    detail->beginEditing();
    detail->setEditedText(QStringLiteral("draft worth keeping"));

    // The folder is gone and a file stands in its place: every write fails.
    QDir(directory).removeRecursively();
    writeFile(directory, "not a folder");
    // False means that the edit goes on: the editor stays open with its draft, and the library
    // stays busy.
    EXPECT_FALSE(detail->saveEdit());
    EXPECT_TRUE(detail->isEditing());
    EXPECT_EQ(detail->editedText(), QStringLiteral("draft worth keeping"));
    EXPECT_TRUE(editing.isEditing());
    EXPECT_EQ(listed(memo.id).text, memo.text) << "the list shows no text that is not on disk";
    EXPECT_TRUE(store->lastSaveError().has_value()) << "the store reports the failure";

    // The file has to go first, as a folder cannot be made under a name that is taken. The draft
    // is not set again, so the second save works from what the editor kept.
    QFile::remove(directory);
    QDir().mkpath(directory);
    EXPECT_TRUE(detail->saveEdit()) << "the same draft saves once the folder can be written";
    EXPECT_FALSE(detail->isEditing());
    EXPECT_EQ(listed(memo.id).text, QStringLiteral("draft worth keeping"));
}

TEST_F(HistoryDetailViewModelTest, AnEditEndsUnsavedWhenAnotherItemIsShownOrTheItemIsGone)
{
    const HistoryItem first = item(QStringLiteral("First"), 10);
    const HistoryItem second = item(QStringLiteral("Second"), 20);
    auto detail = detailWith({first, second});
    detail->setItem(first);
    detail->beginEditing();
    detail->setEditedText(QStringLiteral("lost"));

    // Showing another item drops the draft without storing it and frees the library in the same
    // step.
    detail->setItem(second);
    EXPECT_FALSE(detail->isEditing());
    EXPECT_EQ(detail->editedText(), QString());
    EXPECT_FALSE(editing.isEditing());
    EXPECT_EQ(listed(first.id).text, first.text);

    // An item no longer in the store: Save ends the edit and stores nothing.
    const HistoryItem gone = item(QStringLiteral("Gone"), 30);
    detail->setItem(gone);
    detail->beginEditing();
    detail->setEditedText(QStringLiteral("nowhere to go"));
    // The result says that the edit is over, not that something was written. It is true here with
    // nothing stored, and false after a failed write, where the draft is still needed.
    EXPECT_TRUE(detail->saveEdit());
    EXPECT_FALSE(detail->isEditing());
    EXPECT_EQ(store->itemCount(), 2);
}

TEST_F(HistoryDetailViewModelTest, TheSubtitleEditorAndDubbingMakeTheLibraryBusyTheMeetingBriefDoesNot)
{
    HistoryItem timed = item(QStringLiteral("Talk"), 10);
    timed.segments = {segment(0, 1, timed.text)};
    auto detail = detailOver(nullptr);
    detail->setItem(timed);

    detail->beginEditing();
    EXPECT_TRUE(detail->showSubtitleEditor()) << "timed transcripts are edited in the subtitle editor";
    EXPECT_FALSE(detail->isEditing());
    EXPECT_TRUE(editing.isEditing());
    // Two sheets now hold the library busy. Closing one must not free it while the other is open,
    // so the shared state has to follow both and cannot simply be cleared on each close.
    detail->openDubbing();
    detail->closeSubtitleEditor();
    EXPECT_TRUE(editing.isEditing()) << "dubbing is still open";
    detail->closeDubbing();
    EXPECT_FALSE(editing.isEditing());

    detail->openMeetingBrief();
    EXPECT_FALSE(editing.isEditing());
    detail->closeMeetingBrief();
    EXPECT_FALSE(detail->showMeetingBrief());
    // Opening the brief starts one summary under the item's source name and closing it cancels, in
    // that order. Neither touches the editing state.
    EXPECT_EQ(meetingBrief.calls(),
              (QStringList{QStringLiteral("meetingBrief.summarize(Talk)"), QStringLiteral("meetingBrief.cancel")}));
}

// The brief starts once the sheet is shown, over the item's whole text and
// its source name; without an item nothing opens or starts.
TEST_F(HistoryDetailViewModelTest, OpeningTheMeetingBriefStartsTheBriefOfTheItem)
{
    auto detail = detailOver(nullptr);
    detail->openMeetingBrief();
    EXPECT_FALSE(detail->showMeetingBrief());
    EXPECT_TRUE(meetingBrief.calls().isEmpty());

    HistoryItem memo = item(QStringLiteral("Board call"), 10);
    memo.text = QStringLiteral("  The board agreed on the budget for the next quarter and the hires.  ");
    detail->setItem(memo);
    QStringList shownWhenStarted;
    // Connected after setItem(), so the list holds just what opening the brief emits. A single
    // "shown" means that the signal came once and that showMeetingBrief() was already true when it
    // did.
    QObject::connect(detail.get(), &HistoryDetailViewModel::sheetsChanged, detail.get(),
            [&] { shownWhenStarted.append(detail->showMeetingBrief() ? QStringLiteral("shown") : QStringLiteral("hidden")); });
    detail->openMeetingBrief();
    EXPECT_EQ(shownWhenStarted, QStringList{QStringLiteral("shown")});
    EXPECT_EQ(meetingBrief.calls(), QStringList{QStringLiteral("meetingBrief.summarize(Board call)")});
    EXPECT_EQ(meetingBrief.lastText, memo.text) << "the brief trims the text itself";
}

// Edit on a timed transcript opens its subtitle editor in the sheet; the
// editor's own close (after Done, or a discard) closes the sheet.
TEST_F(HistoryDetailViewModelTest, EditOpensTheSubtitleEditorSheetWhichClosesItself)
{
    HistoryItem timed = item(QStringLiteral("Talk"), 10);
    timed.segments = {segment(0, 1, timed.text)};
    auto detail = detailWith({timed});
    detail->setItem(store->items().front());

    detail->beginEditing();
    // The editor belongs to the open sheet: once it has closed itself, subtitleEditor() returns
    // null. It must be fetched from the detail again and not used through this pointer after
    // saveAndClose().
    SubtitleEditorViewModel* editor = detail->subtitleEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->embedded());
    EXPECT_FALSE(editor->showsTranslateAll());
    EXPECT_EQ(editor->workingSegments(), timed.segments);
    editor->setSegmentText(0, QStringLiteral("changed"));
    editor->saveAndClose();
    EXPECT_FALSE(detail->showSubtitleEditor());
    EXPECT_EQ(detail->subtitleEditor(), nullptr);
    // The item's text follows its segments: with the only segment now "changed", the whole text is
    // "changed" too.
    EXPECT_EQ(store->items().front().text, QStringLiteral("changed"));
}

TEST_F(HistoryDetailViewModelTest, LeavingDropsTheEditClosesTheSheetsAndFreesTheLibrary)
{
    const HistoryItem memo = item(QStringLiteral("Memo"), 10);
    auto detail = detailWith({memo});
    detail->setItem(memo);
    detail->beginEditing();
    detail->setEditedText(QStringLiteral("never saved"));
    // The edit, the dubbing sheet and the brief are all open at once, so the single leave() below
    // has to end each of them. Both the edit and dubbing keep the library busy, and missing either
    // would leave it locked.
    detail->openDubbing();
    detail->openMeetingBrief();

    detail->leave();
    EXPECT_FALSE(detail->isEditing());
    EXPECT_EQ(detail->editedText(), QString());
    EXPECT_FALSE(detail->showDubbing());
    EXPECT_FALSE(detail->showMeetingBrief());
    EXPECT_FALSE(editing.isEditing());
    EXPECT_EQ(meetingBrief.calls(),
              (QStringList{QStringLiteral("meetingBrief.summarize(Memo)"), QStringLiteral("meetingBrief.cancel")}));
    EXPECT_EQ(listed(memo.id).text, memo.text);
}

// ---- segments and playback

TEST_F(HistoryDetailViewModelTest, TheActiveSegmentIsHalfOpenAndATapSeeksOnlyWithPlayableAudio)
{
    HistoryItem timed = item(QStringLiteral("Talk"), 10);
    // The bounds are 12.0, 15.5 and 20.0, which a float holds exactly, so comparing them with a
    // double playback time at the very edge gives no rounding surprise.
    timed.segments = {segment(12.0f, 15.5f, QStringLiteral("one")), segment(15.5f, 20.0f, QStringLiteral("two"))};
    auto detail = detailOver(nullptr);
    detail->setItem(timed);
    QSignalSpy seeks(detail.get(), &HistoryDetailViewModel::seekRequested);
    TranscriptRowsModel& rows = *detail->segments();
    const auto activeRows = [&] {
        return QList<bool>{role(rows, 0, TranscriptRowsModel::ActiveRole).toBool(),
                           role(rows, 1, TranscriptRowsModel::ActiveRole).toBool()};
    };

    // The time 13.0 lies inside the first segment, yet without a player no row is active and a tap
    // asks for no seek.
    detail->setPlaybackState(false, 13.0);
    EXPECT_EQ(activeRows(), (QList<bool>{false, false})) << "nothing is shaded without a player";
    detail->jumpToSegment(1);
    EXPECT_TRUE(seeks.isEmpty());

    // A segment includes its start and excludes its end. At 15.5 the first has ended and the
    // second begins, so just one row is shaded, and at 20.0 the last one is over and none is.
    const struct {
        double time;
        QList<bool> active;
    } cases[] = {{11.99, {false, false}}, {12.0, {true, false}}, {15.4, {true, false}}, {15.5, {false, true}}, {20.0, {false, false}}};
    for (const auto& c : cases) {
        detail->setPlaybackState(true, c.time);
        EXPECT_EQ(activeRows(), c.active) << c.time;
    }
    // The loop ended at 20.0, where no row is active, so the accessible value is empty. At 16.0
    // the second row is current and says so.
    EXPECT_EQ(role(rows, 1, TranscriptRowsModel::AccessibleValueRole).toString(), QString());
    detail->setPlaybackState(true, 16.0);
    EXPECT_EQ(role(rows, 1, TranscriptRowsModel::AccessibleValueRole).toString(), QStringLiteral("Current segment"));

    // A tap seeks to the start of the tapped segment, 15.5, and not to the playback time of 16.0.
    detail->jumpToSegment(1);
    ASSERT_EQ(seeks.size(), 1);
    EXPECT_DOUBLE_EQ(seeks[0][0].toDouble(), 15.5);
}

TEST_F(HistoryDetailViewModelTest, TheSpeakerLineStandsAboveTheFirstOfARunOfOneSpeaker)
{
    HistoryItem timed = item(QStringLiteral("Talk"), 10);
    // The speakers run s1, s1, none, s1, s2. The second row continues a run and the third has no
    // speaker to show. That gap breaks the run, so s1 is named again in the fourth row although no
    // other speaker came between.
    timed.segments = {segment(0, 1, u"a"_qs, u"s1"_qs), segment(1, 2, u"b"_qs, u"s1"_qs), segment(2, 3, u"c"_qs),
                      segment(3, 4, u"d"_qs, u"s1"_qs), segment(4, 5, u"e"_qs, u"s2"_qs)};
    auto detail = detailOver(nullptr);
    detail->setItem(timed);
    TranscriptRowsModel& rows = *detail->segments();
    QList<bool> shown;
    for (int row = 0; row < rows.rowCount(); ++row)
        shown.append(role(rows, row, TranscriptRowsModel::ShowsSpeakerRole).toBool());
    EXPECT_EQ(shown, (QList<bool>{true, false, false, true, true}));
    EXPECT_EQ(role(rows, 0, TranscriptRowsModel::SpeakerRole).toString(), u"S1"_qs);
    // The spoken label is the start time and the text. It leaves the speaker out even in this row,
    // which shows a speaker line.
    EXPECT_EQ(role(rows, 3, TranscriptRowsModel::AccessibleLabelRole).toString(), u"00:03, d"_qs);
}

// ---- header

TEST_F(HistoryDetailViewModelTest, TheHeaderNamesTheSourceTheDateAndTheLanguage)
{
    const struct {
        HistorySource source;
        const char* symbol;
    } symbols[] = {{HistorySource::voiceMemo, "mic.fill"},
                   {HistorySource::dictation, "command"},
                   {HistorySource::file, "doc.fill"},
                   {HistorySource::url, "link"}};
    auto detail = detailOver(nullptr);
    for (const auto& c : symbols) {
        HistoryItem kind = item(QStringLiteral("Kind"), 0);
        kind.sourceType = c.source;
        detail->setItem(kind);
        EXPECT_EQ(detail->sourceSymbol(), QString::fromLatin1(c.symbol));
    }

    HistoryItem memo = item(QStringLiteral("Memo"), 0);
    // 44 characters as written, 40 once the two spaces at each end are trimmed. A transcript of up
    // to 40 is too short, and one of 41 is not.
    memo.text = QStringLiteral("  %1  ").arg(QString(40, u'x'));
    detail->setItem(memo);
    EXPECT_EQ(detail->factsText(), libraryDateText(memo.createdAt));
    // The check above compares the header with libraryDateText() itself and would hold for
    // whatever that returns; this literal pins the date and its format.
    EXPECT_TRUE(detail->factsText().startsWith(QStringLiteral("Mar 1, 2025")));
    EXPECT_TRUE(detail->transcriptTooShort()) << "40 characters once trimmed";
    memo.language = QStringLiteral("ru");
    memo.text = QString(41, u'x');
    detail->setItem(memo);
    // The language code is shown in upper case behind the date. An item without a language, as
    // above, shows the date alone with no separator.
    EXPECT_EQ(detail->factsText(), libraryDateText(memo.createdAt) + QStringLiteral(" · RU"));
    EXPECT_FALSE(detail->transcriptTooShort());
    memo.text = QString(40, u'x') + QStringLiteral("e\u0301");
    detail->setItem(memo);
    EXPECT_FALSE(detail->transcriptTooShort()) << "41 characters, one of them written with a combining accent";
    // This case tells characters from code units: 39 letters and an accented "e" make 40
    // characters but 41 code units. Counting code units would call the text long enough.
    memo.text = QString(39, u'x') + QStringLiteral("e\u0301");
    detail->setItem(memo);
    EXPECT_TRUE(detail->transcriptTooShort());
}

} // namespace
} // namespace qm::test
