// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaneFixture.h"
#include "core/MenuBarNotifications.h"
#include "core/settings/SettingsKeys.h"
#include "services/view/DownloadOptionsSheetModel.h"
#include "services/view/transcribe/LastJobCardModel.h"
#include "services/view/transcribe/RecentHistoryStripModel.h"
#include "services/view/transcribe/TranscribePaneModel.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include "services/media/HelperLocation.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Drives the transcribe pane's model and its last-job card over a fixture holding a recording
// window, the transcription service, the video download and a batch queue. Input reaches the pane
// either through its own methods, whose effect is read back from the window, or as a change in a
// service, whose effect is read from the pane or the card. After a service or setting changes, the
// tests mostly drain the main thread before reading the card.
const QString technicalNote = u"Loading /home/me/.cache/models/ggml-large-v3.bin"_qs;

class TranscribePaneModelTest : public ::testing::Test {
protected:
    // Expected texts are English, and the language lives in the standard defaults, which outlast a
    // single test. The pane is already built when this runs.
    void SetUp() override { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs); }

    test::PaneFixture f;
    // Works on the fixture's environment and window, so it must be declared after the fixture and
    // before the card, whose initialiser asks it for lastJob().
    TranscribePaneModel pane{f.environment(), f.window};
    LastJobCardModel& card = *pane.lastJob();
};

TEST_F(TranscribePaneModelTest, WhiteSpaceCountsAsAnEmptyLink)
{
    const struct {
        QString text;
        bool hasText;
    } cases[] = {{QString(), false}, {u"   "_qs, false}, {u" \n\t \r\n"_qs, false}, {u"  https://a.example/v "_qs, true}};
    for (const auto& c : cases) {
        // One flag decides the button, its help and hasText together. Spaces around a real link do
        // not count against it, as the last case shows.
        pane.setUrlInput(c.text);
        EXPECT_EQ(pane.hasText(), c.hasText) << c.text.toStdString();
        EXPECT_EQ(pane.transcribeEnabled(), c.hasText) << c.text.toStdString();
        EXPECT_EQ(pane.transcribeHelp(),
                  c.hasText ? u"Transcribe this URL (⏎)"_qs : u"Enter an audio or video file URL…"_qs);
    }
    // The last case left a link in the field, so there is something to clear.
    pane.clearLink();
    EXPECT_EQ(f.window.url, QString());
}

// Saving "the video" of a link to an audio file would promise what is not
// there; any other link may lead to a video.
TEST_F(TranscribePaneModelTest, SaveVideoIsOfferedForEveryLinkButOneToAnAudioFile)
{
    const struct {
        QString text;
        bool offered;
    } cases[] = {
        {u"https://cdn.example/talk.mp3"_qs, false},
        {u" https://cdn.example/Talk.M4A?token=1 "_qs, false},
        {u"https://cdn.example/talk.mp4"_qs, true},
        {u"https://video.example/watch?v=1"_qs, true},
        {u"https://blog.example/episode.mp3/"_qs, true},
        {u"   "_qs, false},
    };
    for (const auto& c : cases) {
        pane.setUrlInput(c.text);
        EXPECT_EQ(pane.showsSaveVideo(), c.offered) << c.text.toStdString();
    }
}

// The field invites video-site links only where the build has the download
// helper they need.
TEST_F(TranscribePaneModelTest, TheFieldInvitesVideoSiteLinksOnlyWithTheHelper)
{
    MediaDownloader::HelperPin& pin = MediaDownloader::helperPin();
    // The pin is shared by the whole process, so a copy is kept and put back at the end. The
    // checks between are EXPECTs, which do not leave the test early and skip that.
    const MediaDownloader::HelperPin before = pin;
    pin = {};
    EXPECT_EQ(pane.linkPlaceholder(), u"Enter an audio or video file URL…"_qs);
    pin.byteCount = 1024;
    pin.sha256 = u"00"_qs;
    // The same pane now answers differently, so the pin has to be looked up at each call and not
    // remembered from construction.
    EXPECT_EQ(pane.linkPlaceholder(), u"Enter YouTube, Audio or Video File URL…"_qs);
    pin = before;
}

TEST_F(TranscribePaneModelTest, LinkActionsGoToTheWindow)
{
    QSignalSpy changed(&pane, &TranscribePaneModel::changed);
    pane.setUrlInput(u"https://a.example/v"_qs);
    EXPECT_EQ(f.window.url, u"https://a.example/v"_qs);
    EXPECT_GE(changed.count(), 1);
    pane.submitLink();
    pane.downloadLink();
    pane.chooseFiles();
    pane.showLibrary();
    // The whole list is compared, so order matters and no extra call may slip in. Setting the text
    // changes the window's url but is not among its calls.
    EXPECT_EQ(f.window.calls(), (QStringList{u"window.submitLink"_qs, u"window.downloadLink"_qs,
                                             u"window.chooseFilesToTranscribe"_qs, u"window.showLibrary"_qs}));
}

TEST_F(TranscribePaneModelTest, StatusTitleMasksTechnicalNotesUnlessModelNamesAreShown)
{
    f.transcription.setProgressNote(technicalNote);
    f.transcription.setLastJobFailed(true);
    test::drainMainThread();
    EXPECT_EQ(card.statusTitle(),
              u"The local task could not be completed. Open Activity or Models & Quality for details."_qs);

    // Made after the failure was delivered, so what it counts comes from the setting alone: the
    // card must announce a change even though no job moved.
    QSignalSpy changed(&card, &LastJobCardModel::changed);
    SettingsKeys::showModelNames.write(f.defaults, true);
    test::drainMainThread();
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(card.statusTitle(), technicalNote);

    SettingsKeys::showModelNames.write(f.defaults, false);
    f.transcription.setLastJobFailed(false);
    // The technical note is still set and the failure is cleared, so a running job gets the
    // "preparing" sentence in place of the failure one.
    const auto job = f.transcription.beginJob();
    test::drainMainThread();
    EXPECT_EQ(card.statusTitle(), u"Quillmarsh is preparing the selected local capability…"_qs);
    f.transcription.endJob(job);
}

TEST_F(TranscribePaneModelTest, CardToneSymbolAndVisibilityFollowTheJob)
{
    EXPECT_FALSE(card.shown());
    EXPECT_FALSE(pane.showsInProgress());

    const auto job = f.transcription.beginJob();
    test::drainMainThread();
    EXPECT_TRUE(card.isJobActive());
    EXPECT_TRUE(pane.showsInProgress());
    EXPECT_TRUE(card.shown());
    EXPECT_EQ(card.tone(), QuillmarshStatusTone::Information);
    EXPECT_EQ(card.symbol(), u"waveform"_qs);
    EXPECT_EQ(card.title(), u"Working…"_qs);
    EXPECT_EQ(card.statusTitle(), u"Transcribing…"_qs);
    EXPECT_TRUE(card.showsTranscriptionControl());
    EXPECT_EQ(card.transcriptionControlTitle(), u"Stop"_qs);
    EXPECT_EQ(card.transcriptionControlHelp(), u"Stop this transcription"_qs);
    f.transcription.endJob(job);

    // With no job running, a note alone keeps the card up, and without the failure flag it reads
    // as success.
    f.transcription.setProgressNote(u"Saved to the Library"_qs);
    test::drainMainThread();
    EXPECT_TRUE(card.shown());
    EXPECT_EQ(card.tone(), QuillmarshStatusTone::Success);
    EXPECT_EQ(card.symbol(), u"checkmark.circle.fill"_qs);
    EXPECT_EQ(card.title(), u"Last job"_qs);
    EXPECT_FALSE(card.showsTranscriptionControl());

    // The note stays the same; the flag alone turns the card from success to danger.
    f.transcription.setLastJobFailed(true);
    test::drainMainThread();
    EXPECT_EQ(card.tone(), QuillmarshStatusTone::Danger);
    EXPECT_EQ(card.symbol(), u"exclamationmark.triangle.fill"_qs);
    EXPECT_TRUE(card.hasJobFailure());
}

TEST_F(TranscribePaneModelTest, AFailedVideoWithoutNoteIsADangerCardNotTheIdleInvitation)
{
    // No transcription job is involved here, so the card has to take failures from the video
    // download as well.
    f.videoDownload.showLinkProblem(u"Could not read that link — check the URL or try again."_qs);
    test::drainMainThread();
    EXPECT_TRUE(card.shown());
    EXPECT_EQ(card.tone(), QuillmarshStatusTone::Danger);
    // The note cleared but the error kept: still a failure, with its own words.
    card.dismiss();
    EXPECT_FALSE(card.shown());
}

TEST_F(TranscribePaneModelTest, StoppingTwiceIsNotPossible)
{
    const auto job = f.transcription.beginJob();
    test::drainMainThread();
    card.stopTranscription();
    test::drainMainThread();
    EXPECT_EQ(card.transcriptionControlTitle(), u"Stopping…"_qs);
    EXPECT_FALSE(card.transcriptionControlEnabled());
    // Taken after the first stop, so the check below holds however many requests that one made.
    // The job is still open, since stopping only asks it to end.
    const quint64 cancels = f.transcription.cancelRequestCount();
    card.stopTranscription();
    EXPECT_EQ(f.transcription.cancelRequestCount(), cancels);
    f.transcription.endJob(job);
}

TEST_F(TranscribePaneModelTest, DismissClearsTheNoteAndFailureSoTheCardGoes)
{
    f.transcription.setProgressNote(u"No speech was found"_qs);
    f.transcription.setLastJobFailed(true);
    test::drainMainThread();
    ASSERT_TRUE(card.shown());
    card.dismiss();
    test::drainMainThread();
    EXPECT_FALSE(card.shown());
    // The service itself must be cleared, not just the card hidden, or the old failure could come
    // back with the next update.
    EXPECT_FALSE(f.transcription.lastJobFailed());
    EXPECT_EQ(f.transcription.progressNote(), QString());
}

TEST_F(TranscribePaneModelTest, ABatchQueueKeepsTheHeadingWithItsChannelAfterTheBatchEnded)
{
    f.channelBatch.update([](test::FakeChannelBatchController& batch) {
        BatchQueueItem item;
        item.title = u"Episode 1"_qs;
        batch.items = {item};
        batch.channel = u"Marsh Radio"_qs;
    });
    // No job was begun: a queued item is enough for the heading.
    EXPECT_TRUE(pane.showsInProgress());
    EXPECT_TRUE(pane.showsBatchControls());
    EXPECT_EQ(pane.inProgressSubtitle(), u"Marsh Radio"_qs);

    // Only the items go and the channel name stays set, so the empty subtitle shows that it
    // depends on the queue.
    f.channelBatch.update([](test::FakeChannelBatchController& batch) { batch.items.clear(); });
    EXPECT_FALSE(pane.showsInProgress());
    EXPECT_EQ(pane.inProgressSubtitle(), QString());
}

TEST_F(TranscribePaneModelTest, FormatPickerFollowsTheWindowAndPickingAfterTheLinkWentOnlyCloses)
{
    MediaDownloader::VideoFormat format;
    format.height = 720;
    f.window.formats = {format};
    f.window.setShowFormatPicker(true);
    ASSERT_NE(pane.formatPicker(), nullptr);

    // The window dropped the link meanwhile: the pick only closes the sheet.
    f.window.pendingLink.reset();
    // The picker is asked for again at each step and no pointer is kept, because closing the sheet
    // makes the pane return null.
    pane.formatPicker()->pick(format.id());
    EXPECT_FALSE(f.window.pickerShown);
    EXPECT_EQ(pane.formatPicker(), nullptr);
    EXPECT_FALSE(f.videoDownload.isWorking());

    f.window.setShowFormatPicker(true);
    ASSERT_NE(pane.formatPicker(), nullptr);
    pane.formatPicker()->cancel();
    EXPECT_FALSE(f.window.pickerShown);
}

TEST_F(TranscribePaneModelTest, RecentResultsOpenTheLibraryOnTheItem)
{
    const HistoryItem item = f.addItem(u"one"_qs, f.now);
    // The id is written without braces on both sides, as the window's recorded call is compared as
    // plain text.
    pane.recent()->open(item.id.toString(QUuid::WithoutBraces));
    pane.recent()->showAll();
    EXPECT_EQ(f.window.calls(), (QStringList{u"window.openLibraryItem "_qs + item.id.toString(QUuid::WithoutBraces),
                                             u"window.showLibrary"_qs}));
}

TEST_F(TranscribePaneModelTest, AutomationHintOpensSettingsOnAutomation)
{
    QSignalSpy section(&MenuBarNotifications::shared(), &MenuBarNotifications::ostrelSettingsSection);
    pane.openAutomationSettings();
    // An ASSERT, since reading the first entry below needs one to exist.
    ASSERT_EQ(section.count(), 1);
    EXPECT_EQ(section.at(0).at(0).toMap().value(u"section"_qs).toString(), u"automation"_qs);
}

TEST_F(TranscribePaneModelTest, TheFormatsLineStaysEnglishWhileItsTailIsTranslated)
{
    // The pane was built before the switch, so the line must be put together at each call to come
    // out in Russian.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"ru"_qs);
    EXPECT_TRUE(pane.formatsLine().startsWith(u"MP3, WAV, M4A"_qs));
    EXPECT_TRUE(pane.formatsLine().endsWith(u"с говорящими и таймкодами"_qs));
    // SetUp resets the language just for this class, so it is put back for other tests in the same
    // process.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
}

} // namespace
} // namespace qm
