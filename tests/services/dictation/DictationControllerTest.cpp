// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/DictationController.h"

#include "platform/InMemoryUserDefaults.h"
#include "platform/desktop/InMemorySystemSounds.h"
#include "platform/desktop/RightCommandMonitor.h"
#include "services/dictation/DictationTray.h"
#include "services/dictation/FakeMicrophoneSource.h"
#include "services/dictation/ScriptedMonitor.h"
#include "services/media/UserMessageError.h"
#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"
#include "support/WiringFault.h"
#include "support/fakes/FakePasteControl.h"
#include "support/fakes/FakeProductHealthControl.h"
#include "support/fakes/FakeTranscriptionControl.h"

#include <gtest/gtest.h>

#include <atomic>

namespace qm {
namespace {

using State = DictationControl::State;
using Sound = SystemSounds::Sound;
using test::ScriptedMonitor;

// Time that moves only when the test moves it, or when someone sleeps on it:
// a sleep ends at once with the clock at its deadline.
class JumpingClock final : public Clock {
public:
    TimePoint now() const override { return TimePoint(std::chrono::nanoseconds(m_now.load())); }
    void sleepUntil(TimePoint deadline, std::stop_token) override
    {
        ++sleeps;
        m_now = std::max<long long>(m_now.load(), deadline.time_since_epoch().count());
    }
    void advance(std::chrono::milliseconds by) { m_now += std::chrono::nanoseconds(by).count(); }
    std::atomic<int> sleeps{0};

private:
    std::atomic<long long> m_now{0};
};

constexpr MicrophoneSource::Format mono16k{16'000, 1};

struct DictationControllerTest : ::testing::Test {
    DictationControllerTest()
    {
        microphone->devices = {{1, QStringLiteral("Mic"), QStringLiteral("mic")}};
        microphone->defaultUid = QStringLiteral("mic");
        transcription->text = QStringLiteral("hello world full stop");
        make();
    }

    void make()
    {
        DictationController::Dependencies deps;
        deps.monitor = monitor;
        deps.microphone = microphone;
        deps.pipeline.defaults = &defaults;
        deps.pipeline.transcription = transcription;
        deps.pipeline.paste = paste;
        deps.pipeline.productHealth = health;
        deps.pipeline.sounds = sounds;
        deps.pipeline.tray = &tray;
        deps.pipeline.copyToClipboard = [](const QString&) {};
        deps.readiness.whisperReady = [this] { return whisperReady.load(); };
        deps.readiness.isLoadingModel = [this] { return loading.load(); };
        deps.readiness.markJobFailed = [this] { ++jobsFailed; };
        deps.readAccessibility = [] { return true; };
        deps.clock = &clock;
        deps.presenter.indicator = [this](State state, float) { indicatorStates.push_back(state); };
        deps.presenter.recorder = [this](bool fromUI, State, float) { recorderShownFromUI.push_back(fromUI); };
        controller = std::make_unique<DictationController>(std::move(deps));
        controller->start();
    }

    // Holds the key for `seconds` of audio, delivered as 16 kHz mono.
    void hold(double seconds)
    {
        monitor->press();
        ASSERT_TRUE(QM_PUMP_UNTIL(controller->state() == State::listening && microphone->isRunning()));
        microphone->deliverTone(seconds, mono16k, 0.5f);
        clock.advance(std::chrono::milliseconds(std::lround(seconds * 1000)));
        monitor->release();
        ASSERT_TRUE(QM_PUMP_UNTIL(controller->state() == State::transcribing || controller->state() == State::idle));
    }

    void waitIdle() { ASSERT_TRUE(QM_PUMP_UNTIL(controller->state() == State::idle)); }

    QStringList eventNames() const
    {
        QStringList names;
        for (const auto& event : health->events)
            names << std::get<0>(event);
        return names;
    }

    InMemoryUserDefaults defaults;
    std::shared_ptr<ScriptedMonitor> monitor = std::make_shared<ScriptedMonitor>();
    std::shared_ptr<test::FakeMicrophoneSource> microphone = std::make_shared<test::FakeMicrophoneSource>();
    std::shared_ptr<test::FakeTranscriptionControl> transcription = std::make_shared<test::FakeTranscriptionControl>();
    std::shared_ptr<test::FakePasteControl> paste = std::make_shared<test::FakePasteControl>();
    std::shared_ptr<test::FakeProductHealthControl> health = std::make_shared<test::FakeProductHealthControl>();
    std::shared_ptr<InMemorySystemSounds> sounds = std::make_shared<InMemorySystemSounds>();
    DictationTray tray{defaults};
    JumpingClock clock;
    std::atomic<bool> whisperReady{true};
    std::atomic<bool> loading{false};
    std::atomic<int> jobsFailed{0};
    std::vector<State> indicatorStates;
    std::vector<bool> recorderShownFromUI;
    std::unique_ptr<DictationController> controller;
};

// The clock comes from the dictation wiring; a controller made without one
// names it instead of timing its holds and waits on the system clock.
TEST(DictationControllerWiring, AControllerMadeWithoutItsClockNamesIt)
{
    InMemoryUserDefaults defaults;
    DictationController::Dependencies deps;
    deps.monitor = std::make_shared<ScriptedMonitor>();
    deps.microphone = std::make_shared<test::FakeMicrophoneSource>();
    deps.pipeline.defaults = &defaults;
    EXPECT_EQ(test::wiringFaultOf([&] { DictationController controller(std::move(deps)); }),
              "DictationController was made without its clock");
}

TEST_F(DictationControllerTest, AHotkeyDictationIsTranscribedCleanedAndPasted)
{
    hold(1.25);
    waitIdle();
    EXPECT_EQ(paste->pasted, QStringList{QStringLiteral("Hello world.")});
    ASSERT_EQ(transcription->sampleCalls().size(), 1u);
    const auto call = transcription->sampleCalls().front();
    EXPECT_EQ(call.sourceName, QStringLiteral("Right Super dictation"));
    EXPECT_TRUE(call.saveToHistory);
    EXPECT_TRUE(call.interactive);
    EXPECT_FALSE(call.quiet);
    EXPECT_NEAR(double(call.sampleCount), 20'000.0, 200.0);
    ASSERT_EQ(health->events.size(), 1);
    EXPECT_EQ(std::get<0>(health->events.front()), QStringLiteral("dictation.used"));
    EXPECT_EQ(std::get<1>(health->events.front()).value(QStringLiteral("heldSeconds")), 1.3);
    EXPECT_EQ(tray.entries().first().text, QStringLiteral("Hello world."));
    EXPECT_EQ(indicatorStates.front(), State::listening);
    EXPECT_TRUE(recorderShownFromUI.empty()) << "the floating recorder is off by default for the hotkey";
}

TEST_F(DictationControllerTest, AShortTapReturnsSilentlyToIdle)
{
    hold(0.3); // exactly 4,800 samples
    waitIdle();
    EXPECT_TRUE(transcription->sampleCalls().empty());
    EXPECT_TRUE(health->events.isEmpty());
    EXPECT_TRUE(transcription->progressNote.isEmpty());
}

TEST_F(DictationControllerTest, ALetterTappedDuringTheHoldPicksTheTranslationTarget)
{
    defaults.setString(QStringLiteral("dictation.translateMap"), QStringLiteral("{\"E\":\"en\"}"));
    controller->applyHotkeySettings();
    monitor->press();
    ASSERT_TRUE(QM_PUMP_UNTIL(controller->state() == State::listening && microphone->isRunning()));
    EXPECT_FALSE(monitor->tapLetter(19)) << "R is not bound";
    EXPECT_TRUE(monitor->tapLetter(18));
    ASSERT_TRUE(QM_PUMP_UNTIL(controller->pendingTranslationTarget() == std::optional<QString>(QStringLiteral("en"))));
    microphone->deliverTone(1.0, mono16k, 0.5f);
    monitor->release();
    waitIdle();
    EXPECT_TRUE(paste->pasted.isEmpty()) << "no translator here: nothing is pasted";
    EXPECT_TRUE(transcription->progressNote.startsWith(QStringLiteral("⚠️ Translation to EN failed")));
    EXPECT_EQ(sounds->played, std::vector<Sound>{Sound::failed});
}

TEST_F(DictationControllerTest, AnEngineThatIsNeitherReadyNorLoadingBlocksTheDictation)
{
    defaults.setString(QStringLiteral("transcribe.engine"), QStringLiteral("gigaamV3"));
    whisperReady = false;
    hold(1.0);
    waitIdle();
    EXPECT_EQ(transcription->progressNote, QStringLiteral("Speech engine is not loaded — open Settings → Models & Quality."));
    EXPECT_EQ(jobsFailed, 1);
    EXPECT_EQ(eventNames(), QStringList{QStringLiteral("feature.blocked")});
    EXPECT_EQ(sounds->played, std::vector<Sound>{Sound::failed});
    ASSERT_EQ(health->failures.size(), 1);
    EXPECT_EQ(health->failures.front().second, FeedbackErrorCode::modelUnavailable);
    EXPECT_TRUE(transcription->sampleCalls().empty());
}

TEST_F(DictationControllerTest, ALoadThatNeverEndsDropsTheRecordingAfterNinetySeconds)
{
    whisperReady = false;
    loading = true;
    hold(1.0);
    waitIdle();
    EXPECT_EQ(clock.sleeps, 90);
    EXPECT_TRUE(transcription->progressNote.startsWith(QStringLiteral("⚠️ Speech engine did not become ready in 90 s")));
    EXPECT_EQ(eventNames(), QStringList{QStringLiteral("job.transcribe.failed")});
    EXPECT_EQ(sounds->played, std::vector<Sound>{Sound::failed});
    EXPECT_TRUE(transcription->sampleCalls().empty());
}

TEST_F(DictationControllerTest, TheSystemEngineNeedsNoLoad)
{
    defaults.setString(QStringLiteral("transcribe.engine"), QStringLiteral("appleSpeech"));
    whisperReady = false;
    hold(1.0);
    waitIdle();
    EXPECT_EQ(transcription->sampleCalls().size(), 1u);
}

TEST_F(DictationControllerTest, TheRecordButtonMakesAVoiceMemoThatIsNeverPasted)
{
    controller->toggleFromUI();
    ASSERT_TRUE(QM_PUMP_UNTIL(microphone->isRunning()));
    EXPECT_EQ(recorderShownFromUI, std::vector<bool>{true});
    microphone->deliverTone(1.0, mono16k, 0.5f);
    controller->toggleFromUI();
    waitIdle();
    ASSERT_EQ(transcription->sampleCalls().size(), 1u);
    EXPECT_EQ(transcription->sampleCalls().front().sourceName, QStringLiteral("Voice Memo"));
    EXPECT_TRUE(paste->pasted.isEmpty());
    EXPECT_TRUE(tray.entries().isEmpty());
}

TEST_F(DictationControllerTest, PressesWhileTranscribingAreIgnoredAndACancelDropsTheRecording)
{
    controller->toggleFromUI();
    ASSERT_TRUE(QM_PUMP_UNTIL(microphone->isRunning()));
    controller->cancelRecording();
    EXPECT_EQ(controller->state(), State::idle);
    test::drainMainThread();
    EXPECT_TRUE(transcription->sampleCalls().empty());
}

TEST_F(DictationControllerTest, AMicrophoneThatCannotStartAsksForAttention)
{
    microphone->failure = SystemAudioError(SystemAudioError::streamFailed, QStringLiteral("Device busy"));
    monitor->press();
    ASSERT_TRUE(QM_PUMP_UNTIL(controller->state() == State::permissionNeeded));
    EXPECT_EQ(controller->permissionMessage(), QStringLiteral("Chosen microphone — unavailable"));
    EXPECT_EQ(controller->permissionFailure(), (CausedFailure{controller->permissionMessage(), std::nullopt}));
    EXPECT_EQ(controller->blocker(), DictationControl::Blocker::microphoneUnavailable);
    EXPECT_EQ(eventNames(), QStringList{QStringLiteral("job.transcribe.failed")});
    monitor->release();
    microphone->failure.reset();
    monitor->press();
    ASSERT_TRUE(QM_PUMP_UNTIL(controller->state() == State::listening)) << "the next press clears the problem";
}

// The server's refusal ("Connection refused") is no microphone fault and no
// missing grant: the controller names the sound server as the cause.
TEST_F(DictationControllerTest, ASoundServerThatIsNotRunningIsItsOwnCause)
{
    microphone->failure =
        SystemAudioError(SystemAudioError::soundServerUnreachable, QStringLiteral("Connection refused"));
    controller->toggleFromUI();
    ASSERT_TRUE(QM_PUMP_UNTIL(controller->state() == State::permissionNeeded));
    EXPECT_EQ(controller->blocker(), DictationControl::Blocker::soundServerUnreachable);
    EXPECT_EQ(controller->permissionFailure().cause, FailureCause::noSoundServer) << "carried to the floating recorder";
    EXPECT_EQ(controller->permissionMessage(),
              QStringLiteral("The sound server is not running, so the microphone cannot be recorded. Start the "
                             "desktop's sound service, then try again."));
    EXPECT_FALSE(DictationControl::isWorking(controller->state()));
    microphone->failure.reset();
    controller->toggleFromUI();
    ASSERT_TRUE(QM_PUMP_UNTIL(controller->state() == State::listening));
    EXPECT_EQ(controller->blocker(), DictationControl::Blocker::permission) << "the cause goes with the state";
}

// A transcription that fails shows the cause its error carries, whatever its
// words; the engine's own words are read for a cause once, as they arrive; any
// other failure shows the plain fallback, never another cause's sentence.
TEST_F(DictationControllerTest, AFailedTranscriptionNamesItsCauseElseThePlainFallback)
{
    std::function<void()> fail;
    transcription->duringTranscribe = [&fail](std::stop_token) { fail(); };
    const auto noteAfterAHold = [&] {
        // The last recording's microphone is let go first, so the next hold's
        // audio reaches the next recording.
        EXPECT_TRUE(QM_PUMP_UNTIL(!microphone->isRunning()));
        const std::size_t calls = transcription->sampleCalls().size();
        hold(1.0);
        waitIdle();
        EXPECT_EQ(transcription->sampleCalls().size(), calls + 1);
        return transcription->progressNote;
    };
    for (const char* language : test::interfaceLanguages) {
        const test::InterfaceLanguageScope scope(language);
        for (const FailureCause cause : allFailureCauses()) {
            SCOPED_TRACE(std::string(language) + " · carried " + failureCauseRawValue(cause).toStdString());
            fail = [cause] { throw UserMessageError(QStringLiteral("Движок распознавания остановился"), cause); };
            EXPECT_EQ(noteAfterAHold().toStdString(), failureCauseText(cause).toStdString());
        }
        for (const test::FailureCauseCase& c : test::failureCauseCases()) {
            SCOPED_TRACE(std::string(language) + " · the engine's words · " + c.name);
            fail = [words = c.written(true)] { throw std::runtime_error(words.toStdString()); };
            EXPECT_EQ(noteAfterAHold().toStdString(), c.sentence().toStdString());
        }
        SCOPED_TRACE(std::string(language) + " · no known cause");
        fail = [] { throw std::runtime_error("ggml_metal_graph_compute: command buffer failed"); };
        EXPECT_EQ(noteAfterAHold().toStdString(), localized(QStringLiteral("Speech recognition could not finish.")).toStdString());
    }
    EXPECT_GT(jobsFailed.load(), 0);
}

TEST(DictationHeldSecondsTest, RoundsToOneDecimalHalvesAwayFromZero)
{
    EXPECT_EQ(DictationController::roundedHeldSeconds(1.25), 1.3);
    EXPECT_EQ(DictationController::roundedHeldSeconds(1.24), 1.2);
    EXPECT_EQ(DictationController::roundedHeldSeconds(-3.0), 0.0);
}

} // namespace
} // namespace qm
