// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/CaptureFixture.h"

#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "services/transcription/TranscriptionService.h"
#include "services/view/transcribe/MeetingApps.h"
#include "services/view/transcribe/MeetingAudioSectionModel.h"
#include "services/view/transcribe/RecordPaneModel.h"
#include "services/view/transcribe/RecordPaneWindow.h"
#include "services/view/transcribe/VoiceNoteCardModel.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeDictationControl.h"
#include "support/services/TranscriptionDependencies.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

using State = DictationControl::State;

// Checks the record pane and its two parts, the voice note card and the meeting audio section,
// over a fake dictation control, a capture fixture and a real transcription service. Tests set a
// state on one of these and read the texts the models derive, or press a button on a model and
// read what reached the control, the capture source or this window, which only counts requests.
// Changes from the capture and the service can arrive through the event loop, so those tests pump
// before they read.
struct CountingWindow final : RecordPaneWindow {
    void openAppAudioPicker() override { ++pickerRequests; }
    void showLibrary() override { ++libraryRequests; }
    void openLibraryItem(const QUuid&) override { ++libraryRequests; }
    int pickerRequests = 0;
    int libraryRequests = 0;
};

class RecordPaneModelTest : public ::testing::Test {
protected:
    // Runs while pane is being initialized and hands out the addresses of other members, so those
    // must be declared above pane.
    RecordPaneModel::Environment environment()
    {
        return {&dictation, &fixture.capture, &transcription.status(), &defaults, &window};
    }

    test::CaptureFixture fixture;
    test::FakeDictationControl dictation;
    TranscriptionService transcription{test::transcriptionDependencies()};
    InMemoryUserDefaults defaults;
    CountingWindow window;
    RecordPaneModel pane{environment()};
    // Both references point to models obtained from pane, so they must stay below it and are valid
    // only as long as it lives.
    VoiceNoteCardModel& voice = *pane.voiceNote();
    MeetingAudioSectionModel& meetings = *pane.meetings();
};

TEST_F(RecordPaneModelTest, TheRecordButtonFollowsTheDictationState)
{
    struct Case {
        State state;
        QString icon;
        QString tooltip;
        QString value;
        QString hint;
        QString title;
    };
    const QString wait = QStringLiteral("Transcribing the recording — wait a moment");
    // While transcribing there is no icon, and the same sentence serves as tooltip and hint. A
    // missing permission looks just like idle here, so the button can still be pressed.
    const Case cases[] = {
        {State::listening, QStringLiteral("stop.fill"), QStringLiteral("Stop & transcribe this recording"),
         QStringLiteral("Recording"), {}, QStringLiteral("Recording…")},
        {State::transcribing, {}, wait, QStringLiteral("Transcribing"), wait, QStringLiteral("Transcribing…")},
        {State::idle, QStringLiteral("mic.fill"), QStringLiteral("Start recording a voice note"),
         QStringLiteral("Ready"), {}, QStringLiteral("Click to record")},
        {State::permissionNeeded, QStringLiteral("mic.fill"), QStringLiteral("Start recording a voice note"),
         QStringLiteral("Ready"), {}, QStringLiteral("Click to record")},
    };
    for (const Case& c : cases) {
        dictation.set(c.state);
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(voice.buttonIcon(), c.icon);
        EXPECT_EQ(voice.buttonTooltip(), c.tooltip);
        EXPECT_EQ(voice.accessibleValue(), c.value);
        EXPECT_EQ(voice.accessibleHint(), c.hint);
        EXPECT_EQ(voice.title(), c.title);
    }
}

TEST_F(RecordPaneModelTest, TogglingIsIgnoredWhileTranscribingAndCancelDropsTheRecording)
{
    dictation.set(State::transcribing);
    voice.toggle();
    // The card itself holds the click back; the control never hears of it.
    EXPECT_TRUE(dictation.calls().isEmpty());

    dictation.message = QStringLiteral("Microphone access is blocked.");
    dictation.set(State::permissionNeeded);
    EXPECT_EQ(voice.permissionMessage(), dictation.message);
    // Unlike transcribing, a missing permission lets the click through, and it is the only toggle
    // in the journal below.
    voice.toggle();
    dictation.set(State::listening, 0.5F);
    voice.cancel();
    EXPECT_EQ(dictation.calls(),
              (QStringList{QStringLiteral("dictation.toggleFromUI"), QStringLiteral("dictation.cancelRecording")}));
    // The message belongs to the permissionNeeded state and is gone once dictation has moved on.
    EXPECT_TRUE(voice.permissionMessage().isEmpty());
}

TEST_F(RecordPaneModelTest, TheMeterFillsThreeTimesTheLevelAndNoMore)
{
    dictation.set(State::listening, 0.5F);
    // 0.5 times 3 is 1.5, which is capped at a full meter.
    EXPECT_DOUBLE_EQ(voice.meterFraction(), 1.0);
    dictation.set(State::listening, 0.1F);
    // 0.1F is not exactly a tenth, so tripling it only comes close to 0.3.
    EXPECT_NEAR(voice.meterFraction(), 0.3, 1e-6);
}

TEST_F(RecordPaneModelTest, TheSubtitleNamesTheDictationKeyAsTheDesktopDoes)
{
    struct Case {
        QString raw;
        QString name;
    };
    // The last entry is no known key: an unknown stored value falls back to Right Super, the same
    // name rightCommand gets.
    const Case cases[] = {{QStringLiteral("rightOption"), QStringLiteral("Right Alt")},
                          {QStringLiteral("rightShift"), QStringLiteral("Right Shift")},
                          {QStringLiteral("rightControl"), QStringLiteral("Right Ctrl")},
                          {QStringLiteral("fn"), QStringLiteral("Fn")},
                          {QStringLiteral("rightCommand"), QStringLiteral("Right Super")},
                          {QStringLiteral("leftPinky"), QStringLiteral("Right Super")}};
    for (const Case& c : cases) {
        SettingsKeys::hotkeyModifierRaw.write(defaults, c.raw);
        EXPECT_TRUE(voice.subtitle().startsWith(QStringLiteral("Hold ") + c.name + QStringLiteral(" in any app")))
            << voice.subtitle().toStdString();
    }
    // While listening, the subtitle tells how to stop and no longer names the key.
    dictation.set(State::listening);
    EXPECT_EQ(voice.subtitle(), QStringLiteral("Click the button to stop & transcribe"));
}

TEST_F(RecordPaneModelTest, AMeetingButtonWorksOnlyWhileItsProgramRuns)
{
    EXPECT_FALSE(meetings.zoomRunning());
    EXPECT_EQ(meetings.zoomTooltip(), QStringLiteral("Launch Zoom first"));
    // With Zoom not running the call does nothing: no capture is started.
    meetings.recordZoom();
    EXPECT_EQ(fixture.source->startCount, 0);

    QSignalSpy changed(&meetings, &MeetingAudioSectionModel::changed);
    // A helper process is enough for Zoom to count as running, and it leaves Teams untouched.
    fixture.runClients({QStringLiteral("us.zoom.xos.helper")});
    EXPECT_GT(changed.count(), 0);
    EXPECT_TRUE(meetings.zoomRunning());
    EXPECT_FALSE(meetings.teamsRunning());
    EXPECT_EQ(meetings.zoomTooltip(), QStringLiteral("Record Zoom's audio"));
    EXPECT_EQ(meetings.teamsTooltip(), QStringLiteral("Launch Microsoft Teams first"));

    meetings.recordZoom();
    ASSERT_TRUE(QM_PUMP_UNTIL(meetings.isCapturing()));
    // The capture is given the whole list of Zoom ids, not just the helper's id that was seen
    // running.
    EXPECT_EQ(fixture.source->lastAppIDs, std::optional(MeetingApps::zoomIDs()));
    EXPECT_EQ(fixture.capture.currentLabel(), QStringLiteral("Zoom"));

    // The start buttons never stop a running capture.
    meetings.recordAllSystemAudio();
    meetings.recordZoom();
    EXPECT_TRUE(meetings.isCapturing());
    EXPECT_EQ(fixture.source->stopCount, 0);
}

TEST_F(RecordPaneModelTest, TheNoteRowShowsTheCapturesNoteUntilDismissed)
{
    EXPECT_FALSE(meetings.showsNote());
    // Starting a recording leaves a note on the capture, which is what the row shows.
    fixture.startRecording();
    EXPECT_TRUE(meetings.showsNote());
    EXPECT_EQ(meetings.noteTone(), QuillmarshStatusTone::Information);
    EXPECT_EQ(meetings.noteIcon(), QStringLiteral("info.circle.fill"));
    meetings.clearNote();
    EXPECT_FALSE(meetings.showsNote());

    meetings.openAppAudioPicker();
    EXPECT_EQ(window.pickerRequests, 1);
}

TEST_F(RecordPaneModelTest, TheProgressRowFollowsTheServicesNote)
{
    EXPECT_FALSE(pane.showsProgress());
    transcription.setProgressNote(QStringLiteral("Transcribing…"));
    // The service's note reaches the pane through its status, so the test waits for the row
    // instead of reading it at once.
    ASSERT_TRUE(QM_PUMP_UNTIL(pane.showsProgress()));
    EXPECT_EQ(pane.progressTone(), QuillmarshStatusTone::Information);
    EXPECT_EQ(pane.progressIcon(), QStringLiteral("text.bubble.fill"));

    transcription.setProgressNote(QStringLiteral("Failed: whisper-large-v3 could not load"));
    transcription.setLastJobFailed(true);
    // Waits for the tone, since the row already shows from the note before; note and failure flag
    // are set in two steps, and only both together make a failure.
    ASSERT_TRUE(QM_PUMP_UNTIL(pane.progressTone() == QuillmarshStatusTone::Danger));
    // The pane puts a general sentence in place of the service's own reason, so the model's name
    // does not appear.
    EXPECT_EQ(pane.progressText(),
              QStringLiteral("The local task could not be completed. Open Activity or Models & Quality for details."));

    // An empty note hides the row by itself; the test does not take the failure flag back first.
    transcription.setProgressNote({});
    ASSERT_TRUE(QM_PUMP_UNTIL(!pane.showsProgress()));
}

} // namespace
} // namespace qm
