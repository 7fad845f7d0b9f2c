// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/capture/SystemAudioCaptureController.h"
#include "services/capture/SystemAudioRecorder.h"

#include "services/FakeSystemAudioSource.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"
#include "support/fakes/FakeTranscriptionControl.h"
#include "support/LoggedText.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm {
namespace {

using test::FakeTranscriptionControl;
using test::FakeSystemAudioSource;
using Outcome = FakeTranscriptionControl::Outcome;

// At the target format the samples pass through unchanged, so counts are exact.
constexpr SystemAudioSource::Format mono16k{16'000, 1};
const QString player = QStringLiteral("org.example.Player");
const QString captureFallback =
    QStringLiteral("System audio could not be captured. Check that the sound server is running and try again.");

// `controller` is declared last and so destroyed first, while the transcriber it holds by plain
// pointer still exists. The source is shared, because the controller's worker may still need it
// for a moment.
struct SystemAudioCaptureControllerTest : ::testing::Test {
    std::shared_ptr<FakeSystemAudioSource> source = std::make_shared<FakeSystemAudioSource>();
    FakeTranscriptionControl transcriber;
    std::unique_ptr<SystemAudioCaptureController> controller;

    void SetUp() override
    {
        source->setClients({{player, QStringLiteral("Player"), {}, true}});
        makeController(SystemAudioCaptureController::captureSampleCap);
    }
    // A test that switches the interface language leaves the next one in English.
    void TearDown() override { UserDefaults::standard().remove(SettingsKeys::uiLanguageRaw.name()); }

    void makeController(std::size_t cap)
    {
        // A controller's last stop of its source runs on its worker after it
        // is gone, so a replacement gets a source of its own.
        if (controller) {
            // The old controller goes before the source is replaced, and the new source needs its
            // client again, or `player` would not be running for it.
            controller.reset();
            source = std::make_shared<FakeSystemAudioSource>();
            source->setClients({{player, QStringLiteral("Player"), {}, true}});
        }
        controller = std::make_unique<SystemAudioCaptureController>(source, cap);
        controller->setTranscriber(&transcriber);
    }

    // Runs one operation of the controller until its `finished` callback.
    template <typename Operation>
    void runToEnd(Operation operation)
    {
        // The callback arrives through the event loop, so the loop is pumped until it does. The
        // assertion leaves only this helper: after a timeout the test is marked failed but its
        // body goes on.
        bool finished = false;
        operation([&finished] { finished = true; });
        ASSERT_TRUE(QM_PUMP_UNTIL(finished));
    }

    // One call serves both ends: the first starts a recording, the next stops it and waits until
    // its transcription has ended.
    void toggleAll()
    {
        runToEnd([&](auto done) { controller->toggleAllSystemAudio(done); });
    }

    void deliver(std::size_t samples, float value = 0.25F)
    {
        // With one channel, samples and frames are the same number. The constant `value` is what
        // the level tests look for.
        std::vector<float> data(samples, value);
        source->deliver(data.data(), int(samples), mono16k);
    }
};

TEST_F(SystemAudioCaptureControllerTest, HalfASecondIsTooShortAndMoreIsTranscribedUnderItsLabel)
{
    struct Case {
        std::size_t samples;
        std::size_t calls;
        QString note;
    };
    // At 16,000 samples a second, 8,000 is exactly half a second and still too short; one more
    // sample is enough. `calls` is a running total, because both cases share one transcriber.
    const Case cases[] = {
        {8'000, 0, QStringLiteral("Too short to transcribe.")},
        {8'001, 1, QStringLiteral("All system audio transcription saved to the Library.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        toggleAll();
        EXPECT_EQ(controller->note(), QStringLiteral("Recording All system audio"));
        deliver(c.samples);
        toggleAll();
        EXPECT_EQ(transcriber.sampleCalls().size(), c.calls);
        EXPECT_EQ(controller->note(), c.note);
        EXPECT_FALSE(controller->noteIsFailure());
        EXPECT_FALSE(controller->isRecording());
        EXPECT_EQ(controller->level(), 0.0F);
    }
    // The short recording was never sent, so the first call is the one with 8,001 samples. Its
    // source name is the label followed by "capture".
    const FakeTranscriptionControl::SampleCall call = transcriber.sampleCalls().front();
    EXPECT_EQ(call.sampleCount, 8'001U);
    EXPECT_EQ(call.sourceName, QStringLiteral("All system audio capture"));
    EXPECT_TRUE(call.saveToHistory);
    EXPECT_EQ(call.language, std::nullopt);
    EXPECT_FALSE(call.quiet);
    EXPECT_FALSE(call.interactive);
}

TEST_F(SystemAudioCaptureControllerTest, TheSourceNameStaysEnglishInEveryInterfaceLanguage)
{
    // The language changes after the controller was built, so the note has to be worded when it is
    // made. The label inside the Russian sentence stays English, like the source name.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("ru"));
    toggleAll();
    deliver(16'000);
    toggleAll();
    ASSERT_EQ(transcriber.sampleCalls().size(), 1U);
    EXPECT_EQ(transcriber.sampleCalls().front().sourceName, QStringLiteral("All system audio capture"));
    EXPECT_EQ(controller->note(), QStringLiteral("Расшифровка «All system audio» сохранена в библиотеке."));
}

TEST_F(SystemAudioCaptureControllerTest, HowTheTranscriptionEndedDecidesTheNotes)
{
    struct Case {
        const char* name;
        Outcome outcome;
        QString text;
        QString note;
        QString progressNote;
    };
    // An ending is told in one of two places. With text, or blank text, the controller writes the
    // note; when cancelled or failed, its note is empty and the transcriber's progress note
    // speaks. Text of only spaces and line breaks counts as no speech. Even the failed case leaves
    // `noteIsFailure` false.
    const Case cases[] = {
        {"speech", Outcome::text, QStringLiteral("hello"), QStringLiteral("Player transcription saved to the Library."), {}},
        {"no speech", Outcome::text, QStringLiteral("  \n"), QStringLiteral("No speech detected — nothing was saved."), {}},
        {"cancelled", Outcome::cancelled, {}, {}, QStringLiteral("Cancelled")},
        {"failed", Outcome::failed, {}, {}, QStringLiteral("Failed: The speech engine stopped")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transcriber.outcome = c.outcome;
        transcriber.text = c.text;
        // The transcriber serves all the cases, so an earlier ending's progress note would
        // otherwise still be there.
        transcriber.progressNote.clear();
        runToEnd([&](auto done) { controller->toggle({player}, QStringLiteral("Player"), done); });
        deliver(16'000);
        // While recording, a toggle means stop, whatever it is given. The empty list, which would
        // fail as a start, and the label "ignored" have no effect: the source name below still
        // comes from the start.
        runToEnd([&](auto done) { controller->toggle({}, QStringLiteral("ignored"), done); });
        EXPECT_EQ(controller->note(), c.note);
        EXPECT_FALSE(controller->noteIsFailure());
        EXPECT_EQ(transcriber.progressNote, c.progressNote);
        EXPECT_EQ(transcriber.sampleCalls().back().sourceName, QStringLiteral("Player capture"));
    }
    EXPECT_THAT(test::loggedLines().toStdString(),
                testing::HasSubstr("Interactive transcription failed: The speech engine stopped"));
}

// A new recording's transcription runs beside one still running, and the
// controller's going stops both and waits for them: their ends reach nobody.
TEST_F(SystemAudioCaptureControllerTest, GoingAwayStopsTheTranscriptionsUnderWayAndFinishesNothing)
{
    // These transcriptions do not end by themselves, so the first is still open when the second
    // recording begins.
    transcriber.outcome = Outcome::untilStopped;
    int finished = 0;
    for (std::size_t recording = 1; recording <= 2; ++recording) {
        toggleAll();
        deliver(16'000);
        // `toggleAll` would wait here for a callback that does not come, so the stop is called
        // directly and the test waits for the transcriber to receive the samples instead.
        controller->toggleAllSystemAudio([&finished] { ++finished; });
        ASSERT_TRUE(QM_PUMP_UNTIL(transcriber.sampleCalls().size() == recording));
    }
    controller.reset();
    // Draining runs whatever was already queued for the main thread, so a count of 0 means the
    // callbacks were dropped and are not merely late.
    test::drainMainThread();
    EXPECT_EQ(finished, 0);
}

TEST_F(SystemAudioCaptureControllerTest, WithoutATranscriberNothingIsSentAndTheNoteSaysSo)
{
    controller->setTranscriber(nullptr);
    // Recording works without a transcriber; its absence matters only at the stop, which still
    // calls back and marks the note as a failure.
    toggleAll();
    deliver(16'000);
    toggleAll();
    EXPECT_EQ(controller->note(), QStringLiteral("No transcription service."));
    EXPECT_TRUE(controller->noteIsFailure());
}

TEST_F(SystemAudioCaptureControllerTest, AFailedStartShowsAKnownCauseOrThePlainFallbackAndLogsTheCause)
{
    struct Case {
        const char* name;
        std::optional<SystemAudioError> failure;
        QStringList ids;
        QString logged;
        QString note; // empty: the plain fallback
    };
    // Only a recognised cause gets its own sentence; an empty `note` stands for the general
    // fallback. The log names the cause in all three cases, so the detail missing from the note
    // can still be found.
    const Case cases[] = {
        {"an empty list is no whole-system capture", std::nullopt, {},
         QStringLiteral("System audio capture failed: Target app is not running. Launch it first.")},
        {"a program that quit", std::nullopt, {QStringLiteral("org.example.Gone")},
         QStringLiteral("System audio capture failed: Target app is not running. Launch it first.")},
        {"no sound server", SystemAudioError(SystemAudioError::soundServerUnreachable, QStringLiteral("Connection refused")),
         {player},
         QStringLiteral("System audio capture failed: The sound server is not running, so system audio cannot be recorded."),
         QStringLiteral("The sound server is not running, so this computer's sound cannot be heard. Start the desktop's "
                        "sound service, then try again.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, so one case's failure cannot leak into the next. Without a value
        // the start must fail because of the ids alone.
        source->failure = c.failure;
        runToEnd([&](auto done) { controller->toggle(c.ids, QStringLiteral("Meeting"), done); });
        EXPECT_FALSE(controller->isRecording());
        EXPECT_TRUE(controller->noteIsFailure());
        EXPECT_EQ(controller->note(), c.note.isEmpty() ? captureFallback : c.note);
        // The label is that of the attempted recording, even though it never started.
        EXPECT_EQ(controller->currentLabel(), QStringLiteral("Meeting"));
        EXPECT_THAT(test::loggedLines().toStdString(), testing::HasSubstr(c.logged.toStdString()));
    }
    EXPECT_EQ(source->startCount, 2); // the empty list never reached the source
}

TEST_F(SystemAudioCaptureControllerTest, AToggleWhileTheStartIsPendingIsIgnored)
{
    bool first = false;
    bool second = false;
    // The event loop does not run between these two calls, so the first start is certain to be
    // pending when the second toggle comes.
    controller->toggle({player}, QStringLiteral("Player"), [&] { first = true; });
    controller->toggleAllSystemAudio([&] { second = true; });
    EXPECT_TRUE(second); // answered at once, without touching the recorder
    ASSERT_TRUE(QM_PUMP_UNTIL(first));
    // One start, with the first call's ids and label: the second toggle neither replaced the first
    // request nor stopped it.
    EXPECT_EQ(source->startCount, 1);
    EXPECT_EQ(source->lastAppIDs, QStringList{player});
    EXPECT_EQ(controller->currentLabel(), QStringLiteral("Player"));
    EXPECT_TRUE(controller->isRecording());
}

TEST_F(SystemAudioCaptureControllerTest, AStreamThatStopsByItselfIsReportedAndStillTranscribed)
{
    toggleAll();
    deliver(16'000, 0.5F);
    // The level has to be seen above zero first, or the check for 0 after the stream ends would
    // prove nothing.
    ASSERT_TRUE(QM_PUMP_UNTIL(controller->level() > 0.4F));

    source->stopUnexpectedly(QStringLiteral("pa_stream: Connection terminated"));
    ASSERT_TRUE(QM_PUMP_UNTIL(controller->noteIsFailure()));
    EXPECT_EQ(controller->note(),
              QStringLiteral("System audio capture stopped. Stop to transcribe what was recorded, or discard it."));
    EXPECT_EQ(controller->level(), 0.0F);
    // The stream is gone but the recording stays open, so the next toggle counts as a stop and
    // sends the 16,000 samples already held. Were this false, that toggle would start a new
    // recording instead.
    EXPECT_TRUE(controller->isRecording());

    toggleAll();
    ASSERT_EQ(transcriber.sampleCalls().size(), 1U);
    EXPECT_EQ(transcriber.sampleCalls().front().sampleCount, 16'000U);
    EXPECT_EQ(controller->note(), QStringLiteral("All system audio transcription saved to the Library."));
}

// The source's words as the stream ends are read for a cause once, as they
// arrive, and the note names it in the interface language; a missing sound
// server is named by the start's code in every language.
TEST_F(SystemAudioCaptureControllerTest, AKnownCauseReadsAsItsSentenceInEveryLanguage)
{
    for (const char* language : test::interfaceLanguages) {
        const test::InterfaceLanguageScope scope(language);
        for (const test::FailureCauseCase& c : test::failureCauseCases()) {
            SCOPED_TRACE(std::string(language) + " · " + c.name);
            toggleAll();
            ASSERT_TRUE(controller->isRecording());
            source->stopUnexpectedly(c.written(true));
            ASSERT_TRUE(QM_PUMP_UNTIL(controller->noteIsFailure()));
            EXPECT_EQ(controller->note(), c.sentence());
            // The recording is still open after its stream ended. Discarding it makes the next
            // `toggleAll` a start again and sends nothing to the transcriber.
            runToEnd([&](auto done) { controller->discard(done); });
        }
        SCOPED_TRACE(std::string(language) + " · no sound server");
        source->failure = SystemAudioError(SystemAudioError::soundServerUnreachable, QStringLiteral("Connection refused"));
        toggleAll();
        EXPECT_EQ(controller->note(), failureCauseText(FailureCause::noSoundServer));
        // Without this reset the next language's first `toggleAll` could not start a recording.
        source->failure.reset();
    }
}

TEST_F(SystemAudioCaptureControllerTest, AtTheCapTheRecordingStopsAndIsTranscribed)
{
    // A cap of two seconds, 32,000 samples, takes the place of the real one. The note still speaks
    // of 2 hours, as its wording does not depend on the cap given here.
    makeController(SystemAudioRecorder::samplesPerSecond * 2);
    toggleAll();
    // 48,000 samples are delivered against a cap of 32,000, and no toggle follows: reaching the
    // cap alone has to stop the recording and send it off.
    deliver(16'000);
    deliver(16'000);
    deliver(16'000);
    // Both conditions are needed: the transcriber has its call while the note still says
    // "Transcribing", and the final note comes only after that.
    ASSERT_TRUE(QM_PUMP_UNTIL(!transcriber.sampleCalls().empty()
                              && !controller->note().startsWith(QStringLiteral("Transcribing"))));
    EXPECT_FALSE(controller->isRecording());
    EXPECT_EQ(transcriber.sampleCalls().front().sampleCount, 32'000U);
    EXPECT_EQ(controller->note(), QStringLiteral("Recording reached the 2-hour limit and was stopped. "
                                                 "All system audio transcription saved to the Library."));
}

TEST_F(SystemAudioCaptureControllerTest, DiscardDropsARecordingAndChangesNothingWhenIdle)
{
    // With nothing recorded, the callback still comes and no note appears.
    runToEnd([&](auto done) { controller->discard(done); });
    EXPECT_TRUE(controller->note().isEmpty());

    toggleAll();
    deliver(16'000);
    QSignalSpy notes(controller.get(), &SystemAudioCaptureController::noteChanged);
    runToEnd([&](auto done) { controller->discard(done); });
    EXPECT_EQ(controller->note(), QStringLiteral("Recording discarded — nothing was saved."));
    EXPECT_FALSE(controller->isRecording());
    EXPECT_TRUE(transcriber.sampleCalls().empty());
    // The source must be stopped too, not just the samples dropped, or it would go on listening
    // after the discard.
    EXPECT_FALSE(source->isRunning());
}

TEST_F(SystemAudioCaptureControllerTest, TheLevelFollowsTheRecorderOnlyWhileRecording)
{
    toggleAll();
    deliver(1'600, 0.6F);
    // The level is taken from the recorder by a timer, so it follows a delivery only after the
    // event loop has run.
    ASSERT_TRUE(QM_PUMP_UNTIL(controller->level() > 0.5F));
    toggleAll();
    EXPECT_EQ(controller->level(), 0.0F);
    // A late buffer after the stop moves nothing: the level's poll has stopped.
    deliver(1'600, 0.9F);
    test::drainMainThread();
    // The timer is looked up as an unnamed direct child of the controller. A level of 0 could also
    // mean that the poll had not fired yet, so the timer itself is checked for having stopped.
    const auto* levelPoll = controller->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(levelPoll, nullptr);
    EXPECT_FALSE(levelPoll->isActive());
    EXPECT_EQ(controller->level(), 0.0F);
}

TEST_F(SystemAudioCaptureControllerTest, RunningProgramsFollowTheServer)
{
    // The spy exists before the clients change, so the signal cannot slip by before the wait of up
    // to 5,000 ms begins.
    QSignalSpy changed(controller.get(), &SystemAudioCaptureController::runningBundleIDsChanged);
    source->setClients({
        {QStringLiteral("org.example.Zeta"), QStringLiteral("Zeta"), {}, true},
        {QStringLiteral("org.example.Eclair"), QStringLiteral("Éclair"), {}, true},
        {QStringLiteral("org.example.apple"), QStringLiteral("apple"), {}, true},
        {QStringLiteral("org.example.apple"), QStringLiteral("apple"), {}, true},
        {QStringLiteral("org.example.Nameless"), {}, {}, true},
        {QStringLiteral("org.example.Daemon"), QStringLiteral("Daemon"), {}, false},
        {{}, QStringLiteral("No id"), {}, true},
    });
    ASSERT_TRUE(changed.wait(5000));
    // The ids list each program once, in plain character order, so capitals come before
    // `org.example.apple`. The silent Daemon is included; the client without an id is not.
    EXPECT_THAT(controller->runningBundleIDList(),
                testing::ElementsAre(QStringLiteral("org.example.Daemon"), QStringLiteral("org.example.Eclair"),
                                     QStringLiteral("org.example.Nameless"), QStringLiteral("org.example.Zeta"),
                                     QStringLiteral("org.example.apple")));
    // One match is enough, and ids are compared with their case: `org.example.daemon` does not
    // find `org.example.Daemon`. An empty list matches nothing.
    EXPECT_TRUE(controller->isAnyRunning({QStringLiteral("x"), QStringLiteral("org.example.Daemon")}));
    EXPECT_FALSE(controller->isAnyRunning({QStringLiteral("org.example.daemon")}));
    EXPECT_FALSE(controller->isAnyRunning({}));

    // The list of programs to choose from is narrower than the ids: Daemon, whose last field is
    // false, is absent. A client without a name appears under its id, which is why
    // `org.example.Nameless` sorts between Éclair and Zeta.
    QStringList names;
    for (const RunningAppEntry& entry : controller->runningApps())
        names << entry.name;
    // Sorted as people read, listed once per id, silent and id-less clients left out.
    EXPECT_THAT(names, testing::ElementsAre(QStringLiteral("apple"), QStringLiteral("Éclair"),
                                            QStringLiteral("org.example.Nameless"), QStringLiteral("Zeta")));
}

} // namespace
} // namespace qm
