// SPDX-License-Identifier: GPL-3.0-or-later
// The live audio tools over the read-aloud, listening and captions fakes;
// the captions' start wait runs on a manual clock.
#include "ToolRunHarness.h"

#include "assistant/tools/AssistantToolServices.h"
#include "base/Clock.h"
#include "support/fakes/FakeListeningControl.h"
#include "support/fakes/FakeLiveCaptionsControl.h"
#include "support/fakes/FakeSpeechSynthesizerControl.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::failure;
using test::result;
using test::runTool;

// Drives the read-aloud, listening and captions tools by name and compares the whole outcome, then
// looks at the calls the fakes recorded. The fixture owns the fakes and hands their addresses to
// the tools through one bundle, so a test steers a tool by setting a fake's fields. Runs that need
// no help go through runTool, which blocks until the worker ends. A captions start sleeps on the
// manual clock, so those tests hold a ToolRun instead: wait for the sleeper, change state, move
// the clock or cancel, then finish.
class SpeechToolsTest : public ::testing::Test {
protected:
    SpeechToolsTest()
    {
        services.speech = &speech;
        services.listening = &listening;
        services.liveCaptions = &captions;
        services.clock = &clock;
    }

    // Starts the captions tool and serves the main thread until it waits.
    void waitForTheStartWait(test::ToolRun& run)
    {
        // The second condition ends the pumping as soon as a tool returns without sleeping, and
        // the next line then reports that early end.
        ASSERT_TRUE(test::pumpUntil([&] { return clock.sleepers() == 1 || run.done(); }));
        EXPECT_FALSE(run.done());
    }

    test::FakeSpeechSynthesizerControl speech;
    test::FakeListeningControl listening;
    test::FakeLiveCaptionsControl captions;
    ManualClock clock;
    // ToolRun copies this bundle into its worker as the run is built, so a pointer has to be
    // changed before that. The fakes behind the pointers stay shared and can change during a run.
    AssistantToolServices services;
};

TEST_F(SpeechToolsTest, ReadAloudSpeaksTheTrimmedTextWithItsHint)
{
    // The count is taken after trimming and in characters: 15 with the outer spaces, 11 without,
    // although the Cyrillic letters take two bytes each in UTF-8.
    EXPECT_EQ(runTool(u"read_aloud"_qs, {{u"text"_qs, u"  Привет, мир  "_qs}, {u"language"_qs, u"ru"_qs}}, services),
              result(u"Speaking 11 characters."_qs));
    EXPECT_EQ(runTool(u"read_aloud"_qs, {{u"text"_qs, u"Hi"_qs}}, services), result(u"Speaking 2 characters."_qs));
    EXPECT_EQ(speech.calls(), (QStringList{u"readAloud.speak(Привет, мир|ru)"_qs, u"readAloud.speak(Hi|)"_qs}));
    EXPECT_EQ(runTool(u"read_aloud"_qs, {{u"text"_qs, u"\n "_qs}}, services), failure(u"text is required"_qs));
}

TEST_F(SpeechToolsTest, ListenModeStartsStopsAndHandsOverTheEndOfItsTranscript)
{
    // Success is judged by the listening state, which this fake's start leaves off. The status
    // line gives the reason, and an empty one leaves the reply ending after the colon and space.
    EXPECT_EQ(runTool(u"listen_control"_qs, {{u"action"_qs, u"start"_qs}}, services),
              result(u"Listen Mode did not start: "_qs));
    listening.statusLine = u"The speech engine is not loaded"_qs;
    EXPECT_EQ(runTool(u"listen_control"_qs, {{u"action"_qs, u"start"_qs}}, services),
              result(u"Listen Mode did not start: The speech engine is not loaded"_qs));
    listening.listening = true;
    EXPECT_EQ(runTool(u"listen_control"_qs, {{u"action"_qs, u"start"_qs}}, services),
              result(u"Listen Mode started."_qs));

    EXPECT_EQ(runTool(u"listen_control"_qs, {{u"action"_qs, u"transcript"_qs}}, services),
              result(u"Listen transcript is empty."_qs));
    // Of 20000 characters the last 12000 come back, so all 8000 of the older "a" are dropped.
    listening.transcript = QString(8000, u'a') + QString(12000, u'b');
    EXPECT_EQ(runTool(u"listen_control"_qs, {{u"action"_qs, u"transcript"_qs}}, services),
              result(QString(12000, u'b')));
    listening.listening = false;
    // The stop reports the full 20000 characters, not the 12000 that the transcript action hands
    // over.
    EXPECT_EQ(runTool(u"listen_control"_qs, {{u"action"_qs, u"stop"_qs}}, services),
              result(u"Listen Mode stopped. Captured 20000 chars."_qs));
    EXPECT_TRUE(listening.calls().contains(u"listening.stop"_qs)) << "a stop while idle still stops";
    // "Start" is refused as well, so the action is matched with its case.
    for (const QString& action : {u"Start"_qs, u"pause"_qs, u""_qs})
        EXPECT_EQ(runTool(u"listen_control"_qs, {{u"action"_qs, action}}, services),
                  failure(u"action must be start, stop or transcript"_qs));
}

TEST_F(SpeechToolsTest, CaptionsStartAndReportAfterTheWait)
{
    test::ToolRun run(u"live_captions_control"_qs, {{u"action"_qs, u"start"_qs}}, services);
    waitForTheStartWait(run);
    EXPECT_EQ(captions.calls(), QStringList{u"liveCaptions.startCaptions"_qs});
    // The microphone fails while the tool waits.
    captions.running = false;
    captions.error = u"The microphone could not start"_qs;
    clock.advance(std::chrono::milliseconds(1200));
    EXPECT_EQ(run.finish(), failure(u"The microphone could not start"_qs));
}

// A wait made without the clock is a wiring fault, not a wait on the system's time.
TEST_F(SpeechToolsTest, AWaitMadeWithoutItsClockReportsTheWiringFault)
{
    // The harness stores an AssistantToolError and any other std::exception in the same error
    // field, so this comparison fixes the text and not the exception type.
    services.clock = nullptr;
    EXPECT_EQ(runTool(u"live_captions_control"_qs, {{u"action"_qs, u"start"_qs}}, services),
              failure(u"AssistantToolServices was made without its clock"_qs));
}

TEST_F(SpeechToolsTest, CaptionsThatRunAreNotStartedAgain)
{
    captions.running = true;
    test::ToolRun run(u"live_captions_control"_qs, {{u"action"_qs, u"start"_qs}}, services);
    waitForTheStartWait(run);
    // 1199 ms leaves the wait 1 ms short, and draining serves anything a run that woke too early
    // would need to end. The further 1 ms reaches 1200 exactly.
    clock.advance(std::chrono::milliseconds(1199));
    test::drainMainThread();
    EXPECT_FALSE(run.done()) << "the wait is 1.2 s";
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(run.finish(), result(u"Live captions are on."_qs));
    EXPECT_TRUE(captions.calls().isEmpty());

    EXPECT_EQ(runTool(u"live_captions_control"_qs, {{u"action"_qs, u"stop"_qs}}, services),
              result(u"Live captions are off."_qs));
    EXPECT_EQ(runTool(u"live_captions_control"_qs, {{u"action"_qs, u"stop"_qs}}, services),
              result(u"Live captions are off."_qs));
    EXPECT_EQ(captions.calls(), QStringList{u"liveCaptions.stopCaptions"_qs}) << "off already: nothing is called";
    EXPECT_EQ(runTool(u"live_captions_control"_qs, {{u"action"_qs, u"show"_qs}}, services),
              failure(u"action must be start or stop"_qs));
}

TEST_F(SpeechToolsTest, ACancelledStartWaitStillReportsTheCaptions)
{
    test::ToolRun run(u"live_captions_control"_qs, {{u"action"_qs, u"start"_qs}}, services);
    waitForTheStartWait(run);
    // The clock is not moved here, so only the stop request can end the sleep. The outcome is an
    // ordinary result, not a cancellation, because the captions were started before the wait.
    run.cancel();
    EXPECT_EQ(run.finish(), result(u"Live captions are on."_qs));
}

} // namespace
} // namespace qm
