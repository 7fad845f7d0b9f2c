// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/listen/ListeningSessionController.h"

#include "core/settings/SettingsKeys.h"
#include "resources/LocalComputeCoordinator.h"
#include "services/listen/ListeningSessionFixture.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// Drives a listening session by hand: a test puts samples into fake recorders, calls `tick()` or
// `stop()`, and checks what was sent to recognition and what the session then shows. Recognition
// goes either to the fixture's `recognitions` list, answered at once or later through `done`, or,
// with `useService`, to a fake service whose answers arrive through the event loop and need
// `pumpUntil`. Sound is counted at 16000 samples a second. The fixture's lists and switches
// outlive one pass of a loop, so tests with several cases reset what they count before they start
// the next session.
std::vector<float> filled(std::size_t count, float value)
{
    return std::vector<float>(count, value);
}

// The limit is exclusive: 8000 samples are exactly 0.5 seconds and are thrown away, while 8001
// make one chunk. A tick below the limit does not carry its samples over to the next one.
TEST_F(ListeningSessionTest, ATickNeedsMoreThanHalfASecond)
{
    struct Case {
        std::size_t samples;
        int chunks;
    };
    for (const Case c : {Case{8000, 0}, Case{8001, 1}}) {
        SCOPED_TRACE(c.samples);
        // Recognitions of the case before would otherwise be counted in this one.
        recognitions.clear();
        ListeningSessionController& controller = started();
        systems.back()->buffered = filled(c.samples, 0.1f);
        controller.tick();
        EXPECT_EQ(controller.chunks().size(), c.chunks);
        EXPECT_EQ(recognitions.size(), std::size_t(c.chunks));
        EXPECT_TRUE(systems.back()->buffered.empty()) << "the gathered samples are gone either way";
    }
}

// The first chunk is shorter, so its text comes within the panel's promised
// ~30 seconds; every later chunk is a full one.
TEST_F(ListeningSessionTest, TheFirstChunkIsShorterThanTheRest)
{
    ListeningSessionController& controller = started();
    EXPECT_TRUE(controller.isTimerRunning());
    EXPECT_EQ(controller.tickIntervalSeconds(), ListeningSessionController::firstChunkSeconds);
    systems.back()->buffered = filled(16000, 0.1f);
    controller.tick();
    EXPECT_EQ(controller.tickIntervalSeconds(), ListeningSessionController::chunkIntervalSeconds);
    // The same controller is stopped and started again, so the interval has to be reset by the
    // start itself and not only when a controller is made.
    controller.stop();
    controller.start();
    EXPECT_EQ(controller.tickIntervalSeconds(), ListeningSessionController::firstChunkSeconds)
        << "each session starts with the shorter chunk";
}

TEST_F(ListeningSessionTest, BothSourcesMixSampleAlignedAndCountOnce)
{
    ListeningSessionController& controller = started(true, true);
    EXPECT_EQ(controller.sourceLabel(), "System + Mic");
    // 30 seconds from both sources at once are 30 seconds of session time, not 60. The mixed
    // sample is 0.6 + 0.6 = 1.2, which is cut to 1.0.
    systems.back()->buffered = filled(30 * 16000, 0.6f);
    mics.back()->buffered = filled(30 * 16000, 0.6f);
    controller.tick();
    ASSERT_EQ(controller.chunks().size(), 1);
    EXPECT_DOUBLE_EQ(controller.chunks().front().durationSec, 30.0);
    EXPECT_DOUBLE_EQ(controller.totalSecondsCaptured(), 30.0);
    ASSERT_EQ(recognitions.back().samples.size(), std::size_t(30 * 16000));
    EXPECT_FLOAT_EQ(recognitions.back().samples.front(), 1.0f) << "summed and clipped";

    // A shorter source counts as silence after its end.
    systems.back()->buffered = filled(16000, 0.25f);
    // The microphone covers samples 0 to 8999 and the system all 16000. The first mixed sample is
    // 0.25 - 0.5 = -0.25, the last is 0.25 alone. The mix has the length of the longer source, so
    // the total grows by one second, from 30 to 31.
    mics.back()->buffered = filled(9000, -0.5f);
    controller.tick();
    const std::vector<float>& second = recognitions.back().samples;
    ASSERT_EQ(second.size(), std::size_t(16000));
    EXPECT_FLOAT_EQ(second.front(), -0.25f);
    EXPECT_FLOAT_EQ(second.back(), 0.25f);
    EXPECT_DOUBLE_EQ(controller.totalSecondsCaptured(), 31.0);
}

TEST_F(ListeningSessionTest, MicrophoneLentToDictationIsDroppedOnEveryPath)
{
    ListeningSessionController& controller = started(true, true);
    // The session keeps its microphone while dictation has it, but what the microphone hears then
    // must not enter the transcript. The two levels differ, so the first sample tells which source
    // was used: 0.25 is the system alone, 0.75 would be the sum.
    controller.setMicSuspendedForDictation(true);
    systems.back()->buffered = filled(16000, 0.25f);
    mics.back()->buffered = filled(16000, 0.5f);
    controller.tick();
    ASSERT_EQ(recognitions.size(), 1u);
    EXPECT_FLOAT_EQ(recognitions.back().samples.front(), 0.25f) << "system audio only";

    // The microphone restarted after it went away: what it held is dropped too.
    mics.back()->capturing = false;
    // The fake's `start` leaves `buffered` as it is, so these samples survive the restart and the
    // controller itself has to discard them. If it did not, a full second of sound would go out as
    // a second recognition.
    mics.back()->buffered = filled(16000, 0.5f);
    controller.tick();
    EXPECT_EQ(recognitions.size(), 1u) << "no system audio, no microphone audio";
    EXPECT_EQ(mics.back()->starts, 2);

    // And at stop.
    mics.back()->buffered = filled(16000, 0.5f);
    // The fake's `stop` hands back what it holds, a second of sound and far more than the stop's
    // own minimum, so only the suspension keeps it from being sent.
    controller.stop();
    EXPECT_EQ(recognitions.size(), 1u);
    EXPECT_FALSE(controller.isListening());
}

TEST_F(ListeningSessionTest, ClearingDuringRecognitionDiscardsTheResult)
{
    // Holds the answer back, so that the transcript can be cleared between the sending of a chunk
    // and its result.
    answerAtOnce = false;
    ListeningSessionController& controller = started();
    systems.back()->buffered = filled(16000, 0.1f);
    controller.tick();
    ASSERT_EQ(recognitions.size(), 1u);
    controller.clearTranscript();
    // The answer belongs to the transcript that was cleared. Its language is dropped with its
    // words: "ru" would otherwise be pinned and steer the recognition of the new transcript.
    recognitions.back().done(QStringLiteral("stale words"), QStringLiteral("ru"));
    EXPECT_TRUE(controller.chunks().isEmpty());
    EXPECT_EQ(controller.totalChunksTranscribed(), 0);
    EXPECT_EQ(controller.pinnedLanguage(), std::nullopt);
    EXPECT_TRUE(controller.isListening());

    // The next tick's chunk is the first of the new transcript.
    answerAtOnce = true;
    systems.back()->buffered = filled(16000, 0.1f);
    controller.tick(); // the earlier tick ended with its answer
    EXPECT_EQ(controller.chunks().size(), 1);
}

// The first chunk is sent with automatic detection. A Russian answer fixes the language for the
// chunks that follow; an English one leaves detection on.
TEST_F(ListeningSessionTest, OnlyRussianIsPinned)
{
    struct Case {
        QString detected;
        LanguageChoice nextLanguage;
        std::optional<QString> pinned;
    };
    for (const Case& c : {Case{"ru", LanguageChoice::ru, QStringLiteral("ru")}, Case{"en", LanguageChoice::auto_, std::nullopt}}) {
        SCOPED_TRACE(c.detected.toStdString());
        recognitions.clear();
        answerLanguage = c.detected;
        ListeningSessionController& controller = started();
        systems.back()->buffered = filled(16000, 0.1f);
        controller.tick();
        // The second answer is English in both cases. In the Russian case it shows that a pinned
        // language stays pinned when a later answer names another one.
        answerLanguage = QStringLiteral("en");
        systems.back()->buffered = filled(16000, 0.1f);
        controller.tick();
        ASSERT_EQ(recognitions.size(), 2u);
        EXPECT_EQ(recognitions.front().language, LanguageChoice::auto_);
        EXPECT_EQ(recognitions.back().language, c.nextLanguage);
        EXPECT_EQ(controller.pinnedLanguage(), c.pinned);
    }
}

TEST_F(ListeningSessionTest, BlankRecognitionAppendsNothing)
{
    // Text made only of whitespace counts as no text. The second of sound is long enough to be
    // sent, yet it adds neither a chunk nor captured time, so the totals follow what was
    // transcribed and not what was recorded.
    answerText = QStringLiteral(" \n\t ");
    ListeningSessionController& controller = started();
    systems.back()->buffered = filled(16000, 0.1f);
    controller.tick();
    EXPECT_TRUE(controller.chunks().isEmpty());
    EXPECT_EQ(controller.totalChunksTranscribed(), 0);
    EXPECT_DOUBLE_EQ(controller.totalSecondsCaptured(), 0.0);
}

// The last piece has a much lower limit than a tick: 800 samples (0.05 seconds) are dropped and
// 801 are sent. With 8000 as the limit here too, the end of a sentence could be lost at stop.
TEST_F(ListeningSessionTest, StopSendsTheLastAudioAndReportsTheSession)
{
    struct Case {
        std::size_t samples;
        int chunks;
    };
    for (const Case c : {Case{800, 0}, Case{801, 1}}) {
        SCOPED_TRACE(c.samples);
        health.events.clear();
        systemStops = 0;
        ListeningSessionController& controller = started();
        // Moves the fixture's clock, not real time. 12340 ms are reported as 12.3 seconds, so the
        // length is given in tenths.
        now = now.addMSecs(12'340);
        systems.back()->buffered = filled(c.samples, 0.1f);
        controller.stop();
        EXPECT_FALSE(controller.isListening());
        EXPECT_EQ(controller.status(), "Stopped");
        EXPECT_EQ(controller.sourceLabel(), "");
        EXPECT_FALSE(controller.isTimerRunning());
        EXPECT_EQ(systemStops, 1);
        EXPECT_EQ(controller.chunks().size(), c.chunks) << "the transcript stays after stop";
        ASSERT_EQ(eventNames(), QStringList{"listen.session"});
        const auto& [name, numbers, tags] = health.events.front();
        EXPECT_DOUBLE_EQ(numbers.value("seconds"), 12.3);
        EXPECT_DOUBLE_EQ(numbers.value("chunks"), c.chunks);
        EXPECT_EQ(tags.value("source"), "system");
        EXPECT_EQ(tags.value("asked"), "no");
    }
    // Stopping again reports nothing.
    session->stop();
    // The events were cleared at the start of the last case, so the single one left is that case's
    // report; a second stop must not add another.
    EXPECT_EQ(health.events.size(), 1);
}

// Stop closes the capture at once, whatever holds the chunk in flight and
// the last one: a recogniser that has not answered, or the one compute
// permit taken by other work (a translation's language-model generation).
// The chunks are appended, and the session reported, once that work ends.
TEST_F(ListeningSessionTest, StopClosesTheCaptureWhileRecognitionIsBusy)
{
    for (const bool permitTaken : {false, true}) {
        SCOPED_TRACE(permitTaken ? "the compute permit is taken by other work" : "the recogniser is busy");
        health.events.clear();
        recognitions.clear();
        systemStops = 0;
        answerAtOnce = false;
        // The two cases take different ways: the busy recogniser is the `recognitions` list that
        // nobody answers yet, the taken permit needs the service, where the transcription itself
        // waits for the coordinator.
        useService = permitTaken;
        const std::shared_ptr<LocalComputeCoordinator> compute = LocalComputeCoordinator::create();
        std::shared_ptr<LocalComputeCoordinator::Permit> otherWork;
        if (permitTaken) {
            otherWork = compute->acquire(LocalComputeCoordinator::Workload::assistant);
            // Makes the fake transcription wait until the permit is free and give it back at once,
            // so the next chunk can take it. The stop token goes along so that a cancelled
            // transcription can leave the wait. The coordinator is captured by value and so lives
            // as long as this hook.
            service->duringTranscribe = [compute](std::stop_token stop) {
                compute->acquire(LocalComputeCoordinator::Workload::interactiveSpeech, stop)->release();
            };
        }
        ListeningSessionController& controller = started();
        systems.back()->buffered = filled(16000, 0.1f);
        controller.tick(); // its chunk waits
        systems.back()->buffered = filled(16000, 0.1f);
        // At this point two chunks are outstanding: the one from the tick and the one made of the
        // sound gathered since. `stop()` has to return without waiting for either, or the checks
        // below would not be reached before the work is released.
        controller.stop();

        EXPECT_EQ(systemStops, 1) << "the capture is closed before the busy work ends";
        EXPECT_FALSE(controller.isListening());
        EXPECT_EQ(controller.status(), "Stopped");
        EXPECT_FALSE(controller.isTimerRunning());
        EXPECT_TRUE(controller.chunks().isEmpty());
        EXPECT_TRUE(eventNames().isEmpty()) << "the session's report waits for its last chunk";

        // The busy work ends: both chunks come, then the report.
        if (permitTaken) {
            otherWork->release();
        } else {
            // Loops over a copy, because an answer runs the controller's code, and a change to
            // `recognitions` from there would invalidate the iteration. Only the copied entries
            // are answered, so both chunks must already have been handed over by now.
            for (const Recognition& waiting : std::vector(recognitions))
                waiting.done(answerText, answerLanguage);
        }
        ASSERT_TRUE(pumpUntil([&] { return !eventNames().isEmpty(); }));
        EXPECT_EQ(controller.chunks().size(), 2);
        ASSERT_EQ(eventNames(), QStringList{"listen.session"});
        EXPECT_DOUBLE_EQ(std::get<1>(health.events.front()).value("chunks"), 2.0);
        // Removes the hook together with its share of this pass's coordinator.
        service->duringTranscribe = nullptr;
    }
}

// While a chunk is in recognition and live speech waits behind other work,
// the session says so; a chunk that is merely being recognised does not, and
// the note goes once the chunk is recognised.
TEST_F(ListeningSessionTest, AChunkWaitingBehindOtherWorkIsTold)
{
    answerAtOnce = false;
    for (const bool ahead : {true, false}) {
        SCOPED_TRACE(ahead ? "other work holds the permit" : "the permit is free");
        otherWorkAhead = ahead;
        ListeningSessionController& controller = started();
        EXPECT_FALSE(controller.isWaitingForOtherWork());
        systems.back()->buffered = filled(16000, 0.1f);
        controller.tick();
        // Set to zero after the tick, so that the wait below is met only by a look made while the
        // chunk is in recognition, not by an earlier one.
        waitChecks = 0;
        ASSERT_TRUE(pumpUntil([&] { return waitChecks > 0; })) << "the session looks while the chunk is in recognition";
        EXPECT_EQ(controller.isWaitingForOtherWork(), ahead);
        recognitions.back().done(answerText, answerLanguage);
        // Read right after the answer, with no pumping between: the note has to go with the answer
        // itself and not at the session's next look.
        EXPECT_FALSE(controller.isWaitingForOtherWork());
        EXPECT_EQ(controller.chunks().size(), 1);
    }
}

TEST_F(ListeningSessionTest, AStartTheEngineCannotServeIsRefused)
{
    const QString notLoaded = "Speech engine is not loaded — open Settings → Models & Quality.";
    struct Case {
        const char* name;
        bool loading;
        QString status;
        QString lastError;
        QString reason;
    };
    // Without a loaded engine the status and the error are the same sentence. While it loads they
    // differ: a short status, and an error that tells the user to try again. The reported reason
    // differs as well.
    for (const Case& c : {Case{"not loaded", false, notLoaded, notLoaded, "model.notLoaded"},
                          Case{"loading", true, "Speech engine still loading…",
                               "Speech engine is still loading — try again in a moment.", "model.stillLoading"}}) {
        SCOPED_TRACE(c.name);
        health.events.clear();
        SettingsKeys::transcriptionEngineRaw.write(defaults, QStringLiteral("gigaamV3"));
        // No Whisper-family model; a verified inventory without the pack.
        readiness.whisperReady = [] { return false; };
        readiness.hasVerifiedInventory = [] { return true; };
        readiness.ctcInstalled = [] { return false; };
        // Copies the flag into the function, which is kept in `readiness` and must not refer to
        // the loop's variable.
        readiness.isLoadingModel = [loading = c.loading] { return loading; };
        make();
        // The fake recorders of earlier sessions stay in `systems`, so the check compares the
        // count before and after the start instead of expecting an empty list.
        const std::size_t recordersBefore = systems.size();
        session->start();
        EXPECT_FALSE(session->isListening());
        EXPECT_FALSE(session->isStarting());
        EXPECT_EQ(session->status(), c.status);
        EXPECT_EQ(session->lastError(), c.lastError);
        EXPECT_EQ(systems.size(), recordersBefore) << "no capture is tried";
        ASSERT_EQ(eventNames(), QStringList{"feature.blocked"});
        EXPECT_EQ(std::get<2>(health.events.front()).value("reason"), c.reason);
        EXPECT_EQ(std::get<2>(health.events.front()).value("feature"), "listenMode");
    }
}

TEST_F(ListeningSessionTest, WithoutTheServiceTheStartIsRefused)
{
    sources(true, false);
    // Fills in only the settings and leaves the other dependencies at their defaults. The start
    // has to be refused before it needs a capture source or a recogniser.
    ListeningSessionController::Dependencies deps;
    deps.defaults = &defaults;
    ListeningSessionController controller(std::move(deps));
    controller.start(); // never attached
    EXPECT_FALSE(controller.isListening());
    EXPECT_EQ(controller.status(), "Speech engine is not loaded — open Settings → Models & Quality.");
}

TEST_F(ListeningSessionTest, CaptureFailuresAtStart)
{
    // A failed system start never tries the microphone.
    nextSystemFailure = QStringLiteral("No audio output device available.");
    sources(true, true);
    // One controller goes through the three starts below, so a failed start has to leave it in a
    // state from which it can start again.
    ListeningSessionController& controller = make();
    controller.start();
    EXPECT_FALSE(controller.isListening());
    EXPECT_EQ(controller.status(), "System audio capture failed: No audio output device available.");
    EXPECT_EQ(controller.lastError(), controller.status());
    EXPECT_TRUE(mics.empty());
    EXPECT_EQ(std::get<2>(health.events.back()).value("code"), "capture.systemAudioFailed");

    // A microphone failing beside system audio leaves a system-audio session.
    nextSystemFailure.reset();
    nextMicFailure = QStringLiteral("no input");
    controller.start();
    EXPECT_TRUE(controller.isListening());
    EXPECT_EQ(controller.sourceLabel(), "System audio");
    EXPECT_EQ(controller.status(), "Listening (mic failed: no input — system audio only)");
    // A session that runs on system audio alone is no failure: the lost microphone is told in the
    // status, while `lastError` is empty, also of the message the failed start before had left.
    EXPECT_EQ(controller.lastError(), std::nullopt);
    controller.stop();
    EXPECT_EQ(std::get<2>(health.events.back()).value("source"), "system");

    // A microphone-only session whose microphone fails does not start.
    sources(false, true);
    // The switches changed after the controller was made, and this start follows them, so they are
    // read at each start. With no system audio to fall back on, the same microphone failure now
    // refuses the session.
    controller.start();
    EXPECT_FALSE(controller.isListening());
    EXPECT_EQ(controller.status(), "Microphone failed: no input");
    EXPECT_EQ(std::get<2>(health.events.back()).value("code"), "mic.unavailable");
}

TEST_F(ListeningSessionTest, BothSwitchesOffHearTheSystem)
{
    // With neither source chosen the session falls back to system audio instead of refusing to
    // start or running on nothing.
    ListeningSessionController& controller = started(false, false);
    EXPECT_EQ(controller.sourceLabel(), "System audio");
    EXPECT_TRUE(mics.empty());
}

TEST_F(ListeningSessionTest, LostSourcesDuringASession)
{
    // The system stream died and restarts: that tick holds nothing of the old recorder.
    ListeningSessionController& controller = started();
    systems.back()->buffered = filled(16000, 0.1f);
    // The recorder reports that it stopped while it still holds a second of sound. The tick
    // replaces it with a new one, hence two recorders, and sends nothing, as the new one has
    // gathered nothing yet.
    systems.back()->recording = false;
    controller.tick();
    EXPECT_EQ(systems.size(), 2u);
    EXPECT_EQ(controller.status(), "Listening");
    EXPECT_TRUE(recognitions.empty());
    EXPECT_TRUE(controller.isListening());

    // It dies again and cannot come back: the system-only session ends.
    systems.back()->recording = false;
    systems.back()->error = QStringLiteral("server gone");
    // This is the failure of the restart. It is the one shown to the user, not the "server gone"
    // the dead recorder gives as its own last error.
    nextSystemFailure = QStringLiteral("No audio output device available.");
    controller.tick();
    EXPECT_FALSE(controller.isListening());
    EXPECT_EQ(controller.status(),
              "⚠️ System audio capture lost: No audio output device available. Stop and start Listen Mode to retry.");
    // The loss is reported before the session's closing report; the check below relies on that
    // order when it reads the first event.
    EXPECT_EQ(eventNames(), (QStringList{"job.transcribe.failed", "listen.session"}));
    EXPECT_EQ(std::get<2>(health.events.front()).value("code"), "capture.systemAudioLost");
}

TEST_F(ListeningSessionTest, AMicrophoneOnlySessionEndsWhenTheMicrophoneIsLost)
{
    ListeningSessionController& controller = started(false, true);
    mics.back()->capturing = false;
    // Set on the existing fake, since a lost microphone is started again on the same object,
    // whereas system audio gets a new recorder. The restart fails inside `tick()`, and with no
    // other source the session ends there.
    mics.back()->startFailure = QStringLiteral("The device went away");
    controller.tick();
    EXPECT_FALSE(controller.isListening());
    EXPECT_EQ(controller.status(), "⚠️ Mic lost: The device went away. Listen Mode stopped.");
    EXPECT_EQ(eventNames(), (QStringList{"job.transcribe.failed", "listen.session"}));
    EXPECT_EQ(std::get<2>(health.events.front()).value("source"), "mic");
    EXPECT_EQ(std::get<2>(health.events.front()).value("code"), "capture.micLost");
    EXPECT_EQ(std::get<2>(health.events.back()).value("source"), "none") << "no source was left";
}

TEST_F(ListeningSessionTest, TheServiceTranscribesWithoutSaving)
{
    useService = true;
    ListeningSessionController& controller = started();
    systems.back()->buffered = filled(16000, 0.1f);
    controller.tick();
    // The service answers through the event loop, so the chunk is not there when `tick()` returns.
    ASSERT_TRUE(pumpUntil([&] { return controller.chunks().size() == 1; }));
    const auto calls = service->sampleCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls.front().saveToHistory);
    EXPECT_EQ(calls.front().sourceName, "Listen Mode");
    EXPECT_TRUE(calls.front().interactive);
    // Quietly: a chunk (a silent one above all) is not the service's last job.
    EXPECT_TRUE(calls.front().quiet);

    // A failed recognition loses its chunk and says so in the service's note.
    service->outcome = FakeTranscriptionControl::Outcome::failed;
    systems.back()->buffered = filled(16000, 0.1f);
    controller.tick();
    ASSERT_TRUE(pumpUntil([&] { return !service->progressNote.isEmpty(); }));
    EXPECT_EQ(service->progressNote, "Failed: The speech engine stopped");
    // The count is still that of the first, successful chunk: the failed one leaves no empty entry
    // behind.
    EXPECT_EQ(controller.chunks().size(), 1);
}

// The chunks of one session, its last one after the stop too, are heard as
// one live session, which goes once that last chunk is heard; the next
// session's chunks are another's. Listen gives its chunks no prompt.
TEST_F(ListeningSessionTest, TheChunksOfASessionAreOneLiveSessionAndTheNextSessionsAnother)
{
    useService = true;
    ListeningSessionController& controller = started();
    for (int i = 0; i < 2; ++i) {
        systems.back()->buffered = filled(16000, 0.1f);
        controller.tick();
        // Waits for the chunk before the next tick, so that the calls are recorded in the order of
        // the chunks and no tick meets one still in recognition.
        ASSERT_TRUE(pumpUntil([&] { return controller.chunks().size() == i + 1; }));
    }
    systems.back()->buffered = filled(16000, 0.1f);
    controller.stop();
    ASSERT_TRUE(pumpUntil([&] { return controller.chunks().size() == 3; }));
    std::vector<FakeTranscriptionControl::SampleCall> calls = service->sampleCalls();
    ASSERT_EQ(calls.size(), 3u);
    // Compares which session the weak pointers belong to, not the object they reach. This holds
    // even after the session is gone, when `lock()` would give null for both and make different
    // sessions look equal.
    const auto same = [](const auto& a, const auto& b) { return !a.owner_before(b) && !b.owner_before(a); };
    EXPECT_TRUE(same(calls[0].session, calls[1].session));
    EXPECT_TRUE(same(calls[0].session, calls[2].session));
    // The recorded calls hold the session only weakly and do not keep it alive. It expires once
    // the controller and the recognition have let go of it, which may take some turns of the event
    // loop after the last chunk.
    EXPECT_TRUE(pumpUntil([&] { return calls[0].session.expired(); })) << "the stopped session is let go";
    for (const auto& call : calls)
        EXPECT_EQ(call.prompt, QString());

    controller.start();
    systems.back()->buffered = filled(16000, 0.1f);
    controller.tick();
    ASSERT_TRUE(pumpUntil([&] { return service->sampleCalls().size() == 4; }));
    const std::weak_ptr<LiveSpeechSession> next = service->sampleCalls().back().session;
    EXPECT_FALSE(next.expired());
    // The first session has expired by now, but its weak pointer still keeps the control block, so
    // the new session cannot be given the same one and be mistaken for it.
    EXPECT_FALSE(same(next, calls[0].session));
}

// The "Listening…" each chunk leaves as the service's note goes when the
// session ends, so Transcribe and Dictate show no job still listening; a note
// of anything else (a file job's ending) stays.
TEST_F(ListeningSessionTest, TheSessionsListeningNoteGoesWhenItStops)
{
    useService = true;
    for (const QString& note : {u"Listening…"_qs, u"Done · saved to the Library"_qs}) {
        SCOPED_TRACE(note.toStdString());
        ListeningSessionController& controller = started();
        // Written by the test, as no sound is sent here. Only the exact listening text may be
        // cleared at stop; the other note stands for a result that the user still has to see.
        service->progressNote = note;
        controller.stop();
        ASSERT_TRUE(pumpUntil([&] { return !controller.isListening(); }));
        EXPECT_EQ(service->progressNote, note == u"Listening…"_qs ? QString() : note);
    }
}

TEST_F(ListeningSessionTest, SessionTextAndChunks)
{
    struct Case {
        QStringList answers;
        QString text;
    };
    // The texts are trimmed, runs of spaces inside them shrink to one, and the chunks are joined
    // by a single space: "one" and "two  three" give "one two three". A session without chunks
    // gives an empty text.
    for (const Case& c : {Case{{}, ""}, Case{{"one", "two  three"}, "one two three"}, Case{{"  a  ", "b"}, "a b"}}) {
        SCOPED_TRACE(c.text.toStdString());
        ListeningSessionController& controller = started();
        for (const QString& answer : c.answers) {
            answerText = answer;
            systems.back()->buffered = filled(16000, 0.1f);
            now = now.addSecs(2);
            controller.tick();
        }
        EXPECT_EQ(controller.transcriptText(), c.text);
        EXPECT_EQ(controller.chunks().size(), c.answers.size());
    }
}

TEST_F(ListeningSessionTest, ToggleAndHotkey)
{
    sources(true, false);
    ListeningSessionController& controller = make();
    controller.toggle();
    EXPECT_TRUE(controller.isListening());
    controller.toggle();
    EXPECT_FALSE(controller.isListening());

    // No key or no modifiers unregisters the chord, which counts as bound.
    SettingsKeys::listenHotkeyKey.write(defaults, 0);
    EXPECT_TRUE(controller.registerHotkey());
    // Now the key is set and the modifiers are zero, the reverse of the step before, where only
    // the key was set to zero. Either one missing is enough to leave the chord unregistered.
    SettingsKeys::listenHotkeyKey.write(defaults, 37);
    SettingsKeys::listenHotkeyMods.write(defaults, 0);
    EXPECT_TRUE(controller.registerHotkey());
}

} // namespace
} // namespace qm::test
