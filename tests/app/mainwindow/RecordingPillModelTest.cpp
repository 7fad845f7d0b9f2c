// SPDX-License-Identifier: GPL-3.0-or-later
#include "LampTestSupport.h"
#include "MainWindowFixture.h"
#include "RecordingPillModel.h"

#include "core/settings/SettingsKeys.h"
#include "support/EventLoop.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qm {
namespace {

using State = DictationControl::State;

// Drives the recording pill's model through the fixture's dictation and checks what the pill would
// display, what a press sends back, and how its words change with the language. Each test builds a
// window model over the fixture's environment and takes the pill from that window. State enters
// through fixture.dictation->set and comes out as the changed signal plus the getters. Commands go
// the other way through the event loop, so the list of recorded calls can be judged only after the
// main thread has been drained.
TEST(RecordingPillModel, ListeningHasTheRecordingLookTranscribingTheTranscribingLookAndNothingElseShows)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    RecordingPillModel& pill = *window.recordingPill();
    QSignalSpy changed(&pill, &RecordingPillModel::changed);

    const struct {
        State state;
        bool shown;
        bool recording;
        const char* text;
        const char* tooltip;
        const char* name;
        const char* hint;
    } cases[] = {
        {State::idle, false, false, "Transcribing…", "Transcribing…", "Transcribing", ""},
        {State::listening, true, true, "Recording…", "Stop and transcribe", "Recording", "Stop recording and transcribe"},
        {State::transcribing, true, false, "Transcribing…", "Transcribing…", "Transcribing", ""},
        // A dictation that could not start transcribes nothing: no pill.
        {State::permissionNeeded, false, false, "Transcribing…", "Transcribing…", "Transcribing", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.state));
        // The baseline is taken again for each row, so every set must emit changed exactly once,
        // and before it returns, because no event loop runs ahead of the check.
        const int before = changed.count();
        fixture.dictation->set(c.state, 0.5f);
        EXPECT_EQ(changed.count(), before + 1);
        EXPECT_EQ(pill.shown(), c.shown);
        EXPECT_EQ(pill.recording(), c.recording);
        EXPECT_DOUBLE_EQ(pill.level(), 0.5);
        EXPECT_EQ(pill.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(pill.tooltip(), QString::fromUtf8(c.tooltip));
        EXPECT_EQ(pill.accessibleName(), QString::fromUtf8(c.name));
        EXPECT_EQ(pill.accessibleHint(), QString::fromUtf8(c.hint));
    }
}

TEST(RecordingPillModel, PressingStopsOnlyARecordingAndNeverWaitsForIt)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    RecordingPillModel& pill = *window.recordingPill();

    for (const State state : {State::idle, State::transcribing, State::permissionNeeded}) {
        fixture.dictation->set(state);
        pill.stopAndTranscribe();
    }
    // A toggle queued by one of these presses would still be waiting in the event loop, so without
    // draining first the check below would pass no matter what.
    test::drainMainThread();
    EXPECT_TRUE(fixture.dictation->calls().isEmpty());

    fixture.dictation->set(State::listening);
    pill.stopAndTranscribe();
    // The controller is called from the event loop, after the press has returned.
    EXPECT_TRUE(fixture.dictation->calls().isEmpty());
    test::drainMainThread();
    // One press gives exactly one toggle, and the three presses made in the other states have
    // added nothing to the list.
    EXPECT_EQ(fixture.dictation->calls(), QStringList{u"dictation.toggle"_qs});
}

TEST(RecordingPillModel, TextsFollowTheInterfaceLanguage)
{
    // Made before the window, so it is destroyed after it: the language key is restored only once
    // the pill is gone.
    test::SettingsRestorer restore({SettingsKeys::uiLanguageRaw.name()});
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    RecordingPillModel& pill = *window.recordingPill();
    fixture.dictation->set(State::listening);

    const struct {
        const char* language;
        const char* text;
        const char* tooltip;
        const char* name;
        const char* hint;
    } languages[] = {
        {"ru", "Запись…", "Остановить и расшифровать", "Запись", "Остановить запись и расшифровать"},
        {"es", "Grabando…", "Detener y transcribir", "Grabando", "Detener la grabación y transcribir"},
    };
    QSignalSpy changed(&pill, &RecordingPillModel::changed);
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        const int before = changed.count();
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromUtf8(l.language));
        // The new texts may arrive through the event loop, so each row waits for a changed signal
        // beyond its own baseline before reading them.
        ASSERT_TRUE(QM_PUMP_UNTIL(changed.count() > before));
        EXPECT_EQ(pill.text(), QString::fromUtf8(l.text));
        EXPECT_EQ(pill.tooltip(), QString::fromUtf8(l.tooltip));
        EXPECT_EQ(pill.accessibleName(), QString::fromUtf8(l.name));
        EXPECT_EQ(pill.accessibleHint(), QString::fromUtf8(l.hint));
    }
}

} // namespace
} // namespace qm
