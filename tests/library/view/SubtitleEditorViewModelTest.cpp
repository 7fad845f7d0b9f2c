// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/roles/NullTranslationJobControl.h"
#include "core/settings/SettingsKeys.h"
#include "library/HistoryItemFile.h"
#include "library/HistoryStoreFixture.h"
#include "library/view/SubtitleEditorViewModel.h"
#include "platform/UserDefaults.h"
#include "support/OrdinaryUserScope.h"
#include "support/fakes/FakeExportSaveDialog.h"
#include "support/fakes/FakeTranscriptPlayback.h"
#include "support/fakes/FakeTranslationJobControl.h"

#include <string>

#include <QSignalSpy>

#include <gmock/gmock.h>

#include <sys/stat.h>

namespace qm::test {
namespace {

// Drives the subtitle editor's view model over a real store on disk, with fakes for playback,
// translation jobs and the save dialog. The fixture stores one Russian-language item with two
// timed segments, loads the store from that file, and builds editors over the item. Edits stay in
// the editor's working segments, with undo steps, until a save carries them to the store and the
// file; closing, translating, playing and exporting are checked against that split. Tests make the
// fakes answer by hand, so waiting on the event loop is needed only for exports.
HistoryWord word(const char* text, float start, float end)
{
    return {QString::fromUtf8(text), start, end};
}

// Owns everything an editor points to. Editors are locals of the test bodies and so are destroyed
// first, while the store and the fakes are still there.
class SubtitleEditorFixture : public HistoryStoreFixture {
protected:
    FakeTranscriptPlayback playback;
    FakeTranslationJobControl translation;
    FakeExportSaveDialog dialog;
    std::unique_ptr<HistoryStore> store;
    HistoryItem talk;

    void SetUp() override
    {
        talk = item(QStringLiteral("talk.wav"), 60);
        talk.language = QStringLiteral("ru");
        talk.audioPath = home + QStringLiteral("/talk.wav");
        // Segment 0 runs 0–2 s with speaker S1, segment 1 runs 2–4 s with none. Words carry a
        // leading space, so joining them and trimming the result gives back the segment's text.
        talk.segments = {
            {0, 2, QStringLiteral("Hello world"), QStringLiteral("S1"),
             std::vector<HistoryWord>{word(" Hello", 0, 1), word(" world", 1, 2)}},
            {2, 4, QStringLiteral("second line"), std::nullopt,
             std::vector<HistoryWord>{word(" second", 2, 3), word(" line", 3, 4)}},
        };
        talk.text = QStringLiteral("Hello world second line");
        // The item has to be on disk before the store is loaded, since loading is how it gets into
        // the store.
        stored(talk);
        store = loadedStore();
    }

    std::unique_ptr<SubtitleEditorViewModel> editor(bool embedded = false, TranslationJobControl* jobs = nullptr)
    {
        return editorOf(store->items().front(), embedded, jobs);
    }

    // Takes the item apart from the store, so a test can show a changed copy of it. Without a job
    // control of its own the editor gets the fixture's fake, and one flag fills both of the
    // constructor's last two arguments.
    std::unique_ptr<SubtitleEditorViewModel> editorOf(const HistoryItem& shown, bool embedded = false,
                                                      TranslationJobControl* jobs = nullptr)
    {
        SubtitleEditorEnvironment environment;
        environment.history = store.get();
        environment.translation = jobs ? jobs : &translation;
        environment.saveDialog = &dialog;
        environment.playback = &playback;
        return std::make_unique<SubtitleEditorViewModel>(environment, shown, embedded, embedded);
    }

    // Reads the item's file again instead of asking the store, so a save that reached only memory
    // would be noticed.
    HistoryItem onDisk() const { return historyfile::readItemFile(QDir(directory).filePath(historyfile::fileName(talk.id))); }
};

TEST_F(SubtitleEditorFixture, EditsRecordOneUndoStepPerRunAndUndoingAllLeavesItUnchanged)
{
    auto model = editor();
    // Three edits in a row to the same segment's text count as one run and leave a single undo
    // step.
    for (const char* typed : {"Hello world!", "Hello world!!", "Hello world!!!"})
        model->setSegmentText(0, QString::fromLatin1(typed));
    EXPECT_EQ(model->undoSteps(), 1u);
    // A change of another kind ends the run, so the text edit after it opens a new step: 1 + 1 + 1
    // = 3.
    model->setSegmentSpeaker(0, QString());
    model->setSegmentText(0, QStringLiteral("Hi"));
    EXPECT_EQ(model->undoSteps(), 3u);
    // An empty speaker is kept as no speaker at all, not as an empty name.
    EXPECT_EQ(model->workingSegments()[0].speakerId, std::nullopt);
    // A field typed whole and then applied: "12" into the end of a 2-4 s
    // segment moves the end to 12 s, not to the start.
    EXPECT_TRUE(model->setSegmentTime(1, false, QStringLiteral("12")));
    EXPECT_EQ(model->workingSegments()[1].end, 12.0f);
    EXPECT_FALSE(model->setSegmentTime(1, false, QStringLiteral("1,5")));
    EXPECT_TRUE(model->isChanged());

    model->toggleSplitting(1);
    EXPECT_EQ(model->splitting(), 1);
    EXPECT_TRUE(model->segments()->data(model->segments()->index(1), SubtitleSegmentListModel::SplittingRole).toBool());
    model->undo();
    EXPECT_EQ(model->splitting(), -1) << "undo closes the split chooser";
    while (model->canUndo())
        model->undo();
    // Changed means different from the baseline segments, not touched at some time, so undoing
    // everything makes the editor unchanged again.
    EXPECT_FALSE(model->isChanged());
    EXPECT_EQ(model->saveHelp(), QStringLiteral("No unsaved edits"));
    EXPECT_EQ(model->undoHelp(), QStringLiteral("Nothing to undo"));
}

TEST_F(SubtitleEditorFixture, RowsFollowSplitsMergesInsertsAndDeletes)
{
    auto model = editor();
    // A reference into the editor's own list model, valid only as long as the editor lives.
    SubtitleSegmentListModel& rows = *model->segments();
    model->toggleSplitting(0);
    // The chooser's words are trimmed, unlike the flow words used during playback, which keep
    // their leading space.
    EXPECT_EQ(rows.data(rows.index(0), SubtitleSegmentListModel::SplitWordsRole).toStringList(),
              (QStringList{"Hello", "world"}));
    // The index counts the words that stay in the first part: 1 leaves "Hello" and moves "world"
    // into a new row, which keeps the speaker.
    model->splitSegment(0, 1);
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(model->splitting(), -1);
    EXPECT_EQ(rows.data(rows.index(1), SubtitleSegmentListModel::SegmentTextRole).toString(), QStringLiteral("world"));
    EXPECT_EQ(rows.data(rows.index(1), SubtitleSegmentListModel::SpeakerRole).toString(), QStringLiteral("S1"));
    model->mergeWithNext(0);
    EXPECT_EQ(rows.data(rows.index(0), SubtitleSegmentListModel::SegmentTextRole).toString(), QStringLiteral("Hello world"));
    // After the merge row 1 is the last one, and there is no next row to merge it with.
    EXPECT_FALSE(rows.data(rows.index(1), SubtitleSegmentListModel::CanMergeRole).toBool());
    // The new phrase begins where the segment before it ends, at 4 s, and is given two seconds.
    model->insertPhraseAfter(1);
    EXPECT_EQ(rows.data(rows.index(2), SubtitleSegmentListModel::StartTextRole).toString(), QStringLiteral("0:04.000"));
    EXPECT_EQ(rows.data(rows.index(2), SubtitleSegmentListModel::EndTextRole).toString(), QStringLiteral("0:06.000"));
    model->deleteSegment(2);
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.data(rows.index(0), SubtitleSegmentListModel::SrtTimingRole).toString(),
              QStringLiteral("00:00:00,000 --> 00:00:02,000"));
    EXPECT_EQ(rows.data(rows.index(0), SubtitleSegmentListModel::SrtTextRole).toString(), QStringLiteral("[S1] Hello world"));
    // Split, merge, insert and delete make four steps; opening the split chooser records none.
    EXPECT_EQ(model->undoSteps(), 4u);
}

TEST_F(SubtitleEditorFixture, SavingWritesNormalisedWordsAndReadsUnchanged)
{
    auto model = editor();
    QSignalSpy saved(model.get(), &SubtitleEditorViewModel::saved);
    model->setSegmentText(0, QStringLiteral("Hello there"));
    ASSERT_TRUE(model->save());

    const HistoryItem written = onDisk();
    // The item's whole text is put together again from its segments on saving, so it follows the
    // edit.
    EXPECT_EQ(written.text, QStringLiteral("Hello there second line"));
    ASSERT_EQ(written.segments.size(), 2u);
    EXPECT_EQ(written.segments[0].text, QStringLiteral("Hello there"));
    EXPECT_EQ(written.segments[0].words, std::nullopt) << "words that no longer spell the text are dropped";
    EXPECT_TRUE(written.segments[1].words.has_value());
    // The store's copy and the file have to agree after a save.
    EXPECT_EQ(store->items().front().segments, written.segments);
    EXPECT_FALSE(model->isChanged()) << "the saved segments are the new baseline";
    EXPECT_EQ(saved.count(), 1);
    EXPECT_EQ(model->notice(), SubtitleEditorViewModel::Notice::None);

    // Done saves also when nothing changed, then closes.
    QSignalSpy closed(model.get(), &SubtitleEditorViewModel::closeRequested);
    model->saveAndClose();
    EXPECT_EQ(saved.count(), 2);
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(SubtitleEditorFixture, AFailedSaveKeepsTheEditorOpenWithItsEdits)
{
    auto model = editor();
    model->setSegmentText(0, QStringLiteral("never written"));
    // The file's bytes before the attempt, to show afterwards that a failed save did not touch it.
    const QByteArray before = readFile(QDir(directory).filePath(historyfile::fileName(talk.id)));
    QSignalSpy closed(model.get(), &SubtitleEditorViewModel::closeRequested);
    QSignalSpy saved(model.get(), &SubtitleEditorViewModel::saved);
    // The outer folders are opened up so that an ordinary user can pass through them; only the
    // library folder itself is made read-only.
    for (const QString& folder : {home, home + QStringLiteral("/library")})
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    ::chmod(QFile::encodeName(directory).constData(), 0555);
    {
        // Root is not held back by permission bits, so the save has to run as an ordinary user to
        // fail. The block ends the scope before the folder's permissions are put back.
        OrdinaryUserScope ordinaryUser;
        ASSERT_TRUE(ordinaryUser.ok());
        model->saveAndClose();
    }
    ::chmod(QFile::encodeName(directory).constData(), 0755);

    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(model->notice(), SubtitleEditorViewModel::Notice::SaveFailed);
    EXPECT_FALSE(model->noticeText().isEmpty());
    EXPECT_EQ(model->workingSegments()[0].text, QStringLiteral("never written"));
    EXPECT_TRUE(model->isChanged());
    EXPECT_EQ(readFile(QDir(directory).filePath(historyfile::fileName(talk.id))), before);
    // The store's item keeps the old segments too: a save that fails on disk must not show up in
    // memory.
    EXPECT_EQ(store->items().front().segments, talk.segments);

    // Writable again: the next save goes through and the notice goes.
    EXPECT_TRUE(model->save());
    EXPECT_EQ(model->notice(), SubtitleEditorViewModel::Notice::None);
}

TEST_F(SubtitleEditorFixture, ClosingAsksOnlyWhenChangedAndTheHostRequestReachesOnlyAnEmbeddedEditor)
{
    auto sheet = editor(false);
    QSignalSpy sheetClosed(sheet.get(), &SubtitleEditorViewModel::closeRequested);
    // An editor that is not embedded ignores the host's request. Its own close request goes
    // straight through here, as nothing was changed.
    sheet->hostCloseRequest();
    EXPECT_EQ(sheetClosed.count(), 0);
    sheet->requestClose();
    EXPECT_EQ(sheetClosed.count(), 1);

    auto embedded = editor(true);
    QSignalSpy closed(embedded.get(), &SubtitleEditorViewModel::closeRequested);
    // One deletion is enough to make the host's request ask first. Keeping on editing then only
    // takes the question away: the deletion and its undo step stay.
    embedded->deleteSegment(0);
    embedded->hostCloseRequest();
    EXPECT_TRUE(embedded->confirmDiscard());
    embedded->keepEditing();
    EXPECT_FALSE(embedded->confirmDiscard());
    EXPECT_EQ(embedded->segmentCount(), 1);
    EXPECT_TRUE(embedded->canUndo());
    embedded->requestClose();
    // Discarding answers the question by closing; the store's segments remain as they were loaded.
    embedded->discard();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(store->items().front().segments, talk.segments);
}

TEST_F(SubtitleEditorFixture, TranslateAllOffersOtherLanguagesAndReportsOnlyItsOwnStart)
{
    auto model = editor(true);
    // Russian, the item's own language, is left out of the targets, and the start falls on
    // English, the reader's language.
    EXPECT_EQ(model->translationTargetChoices().size(), 14);
    EXPECT_FALSE(model->translationTargetChoices().contains(QStringLiteral("ru")));
    EXPECT_EQ(model->translateTarget(), QStringLiteral("en"));
    EXPECT_EQ(model->translateChoices().front().toMap().value(QStringLiteral("label")).toString(),
              QStringLiteral("English · English"));
    EXPECT_EQ(model->translateLabel(), QStringLiteral("Translate all → English"));

    // A refused start shows nothing, not even the summary of an earlier job.
    translation.published.lastSummary = QStringLiteral("an earlier job");
    translation.subtitleAnswer = SubtitleTranslationStart::nothingToStart();
    model->translateAll();
    EXPECT_EQ(model->notice(), SubtitleEditorViewModel::Notice::None);

    translation.subtitleAnswer = SubtitleTranslationStart::failed(QStringLiteral("Could not write the SRT: disk full"));
    model->translateAll();
    EXPECT_EQ(model->notice(), SubtitleEditorViewModel::Notice::TranslateError);
    EXPECT_EQ(model->noticeText(), QStringLiteral("Could not write the SRT: disk full"));

    // Set up after the refused and the failed start, so the count of one belongs to the accepted
    // start alone.
    QSignalSpy started(model.get(), &SubtitleEditorViewModel::translationStarted);
    translation.subtitleAnswer = SubtitleTranslationStart::started();
    model->chooseTranslateTarget(QStringLiteral("es"));
    model->translateAll();
    EXPECT_EQ(started.count(), 1);
    // The fake records a request as the item's id, a space and the target, which shows that the
    // newly chosen target was used.
    EXPECT_EQ(translation.subtitleRequests.last(), talk.id.toString(QUuid::WithoutBraces) + QStringLiteral(" es"));
    // The job now counts as running, and since this editor started it, the notice and the block
    // reason speak of it as its own.
    translation.set(true, false);
    EXPECT_EQ(model->notice(), SubtitleEditorViewModel::Notice::Translating);
    EXPECT_EQ(model->noticeText(), QStringLiteral("Translating the subtitles into Español…"));
    EXPECT_EQ(model->translateAllBlockReason(), QStringLiteral("This translation is running — its progress is right above"));
    model->stopTranslation();
    EXPECT_THAT(translation.calls(), ::testing::Contains(QStringLiteral("translationJobs.stop")));

    // Outputs and summary are put in place before the job is reported as ended, because that
    // report is what the editor reacts to.
    translation.outputsOnDisk = true;
    translation.published.lastSummary = QStringLiteral("Translated 1 file");
    translation.set(false, false);
    EXPECT_EQ(model->notice(), SubtitleEditorViewModel::Notice::Translated);
    EXPECT_TRUE(model->canShowTranslations());
    model->hideNotice();
    EXPECT_EQ(model->notice(), SubtitleEditorViewModel::Notice::None);
}

TEST_F(SubtitleEditorFixture, TranslateAllIsBlockedForAReasonAndWithoutTranslationInTheBuild)
{
    // Declared before the editor that points to it, so it is destroyed after it.
    NullTranslationJobControl none;
    auto model = editor(true, &none);
    EXPECT_FALSE(model->canTranslateAll());
    EXPECT_EQ(model->translateHelp(), QStringLiteral("Translation is not part of this build yet"));
    model->translateAll();
    EXPECT_EQ(model->notice(), SubtitleEditorViewModel::Notice::None);

    auto running = editor(true);
    // The job runs without this editor having started it: it blocks translation with a different
    // reason from the one given for the editor's own job, and raises no notice.
    translation.set(true, false);
    EXPECT_EQ(running->translateAllBlockReason(),
              QStringLiteral("A translation is already running — wait for it to finish or stop it in Activity"));
    EXPECT_EQ(running->notice(), SubtitleEditorViewModel::Notice::None) << "a job started elsewhere shows nothing here";
    translation.set(false, false);
    // Deletes from the front until no row is left; with the job ended, the missing phrases are the
    // only reason to block.
    while (running->segmentCount() > 0)
        running->deleteSegment(0);
    EXPECT_EQ(running->translateAllBlockReason(), QStringLiteral("Nothing to translate — the transcript has no phrases"));
}

TEST_F(SubtitleEditorFixture, PlaybackLightsTheRowUnderThePlayheadAndEverySeekPlays)
{
    playback.setLoaded(30);
    auto model = editor();
    EXPECT_THAT(playback.calls(), ::testing::Contains(QStringLiteral("playback.load(") + talk.audioPath.value() + u')'));
    SubtitleSegmentListModel& rows = *model->segments();
    ASSERT_TRUE(model->player()->playable());
    // The playhead stands at 0 s, inside the first segment's 0–2 s.
    EXPECT_TRUE(rows.data(rows.index(0), SubtitleSegmentListModel::ActiveRole).toBool());

    // Seeks to 2.0 s exactly, where one segment ends and the next begins. Only the later row
    // lights up, so a segment's end does not belong to it.
    model->playSegment(1);
    EXPECT_TRUE(model->player()->isPlaying());
    EXPECT_DOUBLE_EQ(model->player()->currentTime(), 2.0);
    EXPECT_FALSE(rows.data(rows.index(0), SubtitleSegmentListModel::ActiveRole).toBool());
    EXPECT_TRUE(rows.data(rows.index(1), SubtitleSegmentListModel::ActiveRole).toBool());
    EXPECT_EQ(rows.data(rows.index(1), SubtitleSegmentListModel::FlowWordsRole).toStringList(),
              (QStringList{" second", " line"}));
    // Word 0, " second", covers 2–3 s and so is the one under the playhead.
    EXPECT_EQ(rows.data(rows.index(1), SubtitleSegmentListModel::CurrentWordsRole).value<QList<int>>(), QList<int>{0});

    // A nudge is 5% of the 30 s clip, 1.5 s: 2.0 goes to 3.5, and the nudge back below returns to
    // 2.0.
    model->player()->nudgePlayback(+1);
    EXPECT_DOUBLE_EQ(model->player()->currentTime(), 3.5);
    model->player()->togglePlayback();
    EXPECT_FALSE(model->player()->isPlaying());
    model->player()->nudgePlayback(-1);
    EXPECT_DOUBLE_EQ(model->player()->currentTime(), 2.0);
    EXPECT_TRUE(model->player()->isPlaying()) << "a nudge starts a paused clip";
    model->player()->seekToFraction(0.5);
    EXPECT_DOUBLE_EQ(model->player()->currentTime(), 15.0);
    EXPECT_EQ(model->player()->positionText(), QStringLiteral("0:15 / 0:30"));
    // A segment past the end of the clip plays from its end.
    model->setSegmentTime(1, true, QStringLiteral("0"));
    // The end moves to 50 s before the start moves to 40 s, so the start stays ahead of the end at
    // each step. Playing from 40 s is then held to the clip's 30 s.
    model->setSegmentTime(1, false, QStringLiteral("50"));
    model->setSegmentTime(1, true, QStringLiteral("40"));
    model->playSegment(1);
    EXPECT_DOUBLE_EQ(model->player()->currentTime(), 30.0);

    // Leaving the screen pauses; ending the session unloads the clip.
    model->player()->leaveScreen();
    EXPECT_FALSE(model->player()->isPlaying());
    // Destroying the editor is what ends the session here, and an empty load is the last call the
    // player gets.
    model.reset();
    EXPECT_EQ(playback.calls().last(), QStringLiteral("playback.load()"));
}

TEST_F(SubtitleEditorFixture, WithoutAudioNothingPlays)
{
    auto model = editor();
    // The item names an audio path, but the player was never told of a loaded clip; what it has
    // loaded decides, not the path.
    EXPECT_FALSE(model->player()->playable());
    model->player()->togglePlayback();
    model->playSegment(0);
    model->player()->nudgePlayback(1);
    EXPECT_FALSE(model->player()->isPlaying());
    // Looks only for a play call, not for an empty log, so calls that start no sound are allowed.
    EXPECT_THAT(playback.calls(), ::testing::Not(::testing::Contains(QStringLiteral("playback.play"))));
}

TEST_F(SubtitleEditorFixture, ExportsWriteWhereTheUserChoseOrSayWhyNot)
{
    auto model = editor();
    // This only opens the dialog. Nothing is written until the test answers it with a path or a
    // cancel, and the proposed name keeps the source's own extension: "talk.wav" becomes
    // "talk.wav.srt".
    model->exportSubtitles(SubtitleEditorViewModel::ExportKind::SrtFile);
    EXPECT_EQ(dialog.last.proposedName, QStringLiteral("talk.wav.srt"));
    EXPECT_EQ(dialog.last.nameFilters, QStringList{u"SRT (*.srt)"_qs}) << "the dialog lists subtitle files, not all files";
    const QString path = home + QStringLiteral("/out.srt");
    dialog.choose(path);
    // Writing finishes after choose() has returned, so the file is read only once the export is
    // over.
    ASSERT_TRUE(QM_PUMP_UNTIL(!model->isExporting()));
    // Cues are numbered from 1, the speaker stands in brackets only where there is one, and a
    // blank line separates cues but does not follow the last.
    EXPECT_EQ(readFile(path), QByteArray("1\n00:00:00,000 --> 00:00:02,000\n[S1] Hello world\n\n"
                                         "2\n00:00:02,000 --> 00:00:04,000\nsecond line\n"));

    model->exportSubtitles(SubtitleEditorViewModel::ExportKind::WebVttFile);
    EXPECT_EQ(dialog.last.proposedName, QStringLiteral("talk.wav.vtt"));
    EXPECT_EQ(dialog.last.nameFilters, QStringList{u"VTT (*.vtt)"_qs});
    // Cancelling is an ordinary answer and shows no failure.
    dialog.cancel();
    EXPECT_FALSE(model->exportFailureShown());

    QSignalSpy failure(model.get(), &SubtitleEditorViewModel::exportFailureChanged);
    model->exportSubtitles(SubtitleEditorViewModel::ExportKind::PlainTextFile);
    // The parent folder does not exist, so the file cannot be created and the failure arrives
    // through the signal.
    dialog.choose(home + QStringLiteral("/no such folder/out.txt"));
    ASSERT_TRUE(failure.wait(10000));
    EXPECT_TRUE(model->exportFailureShown());
    EXPECT_EQ(model->exportFailureTitle(), QStringLiteral("Export failed"));
    EXPECT_TRUE(model->exportFailureText().contains(QStringLiteral("out.txt")));
}

// Translate all starts at the reader's language when the subtitles are in
// another one, and at English (Spanish for an English reader) when they are
// already in it: never at the subtitles' own language.
TEST_F(SubtitleEditorFixture, TranslateAllStartsAtTheReadersLanguageOrTheNextOne)
{
    // Each language comes up both as the subtitles' own and as a different one, except Russian
    // subtitles for a Spanish reader and the like. Targets are named in their own language
    // whatever the interface: an English reader sees "Español".
    const struct {
        const char* interface;
        const char* item;
        const char* target;
        const char* label;
    } rows[] = {
        {"en", "ru", "en", "Translate all → English"},
        {"es", "en", "es", "Traducir todo → Español"},
        {"ru", "en", "ru", "Перевести всё → Русский"},
        {"en", "en", "es", "Translate all → Español"},
        {"es", "es", "en", "Traducir todo → English"},
        {"ru", "ru", "en", "Перевести всё → English"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.interface + std::string(" / ") + row.item);
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(row.interface));
        // A copy, so that the item's language can change for each row without altering the store.
        HistoryItem shown = store->items().front();
        shown.language = QString::fromLatin1(row.item);
        const auto model = editorOf(shown, true);
        EXPECT_EQ(model->translateTarget(), QString::fromLatin1(row.target));
        EXPECT_EQ(model->translateLabel(), QString::fromUtf8(row.label));
    }
    // The language is kept in the standard defaults and would otherwise stay Russian for whatever
    // runs next.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
}

TEST_F(SubtitleEditorFixture, ComposedTextsFollowTheInterfaceLanguage)
{
    auto model = editor(true);
    // One editor is kept through both language changes. It has to send its signal by itself, as a
    // view showing these texts reads them again only when told.
    QSignalSpy texts(model.get(), &SubtitleEditorViewModel::translateChanged);
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("ru"));
    EXPECT_GE(texts.count(), 1);
    EXPECT_EQ(model->saveHelp(), QStringLiteral("Несохранённых правок нет"));
    EXPECT_TRUE(model->translateLabel().startsWith(QStringLiteral("Перевести всё → ")));
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("es"));
    EXPECT_EQ(model->undoHelp(), QStringLiteral("No hay nada que deshacer"));
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
}

} // namespace
} // namespace qm::test
