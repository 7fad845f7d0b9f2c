// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/AssistantVoiceInputController.h"

#include "core/roles/AskBarControl.h"
#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/desktop/GlobalChordHotkey.h"
#include "platform/desktop/InMemorySystemSounds.h"
#include "services/dictation/FakeMicrophoneSource.h"
#include "services/dictation/VoiceTriggerController.h"
#include "services/listen/FakeListenSystemAudio.h"
#include "services/listen/ListeningSessionController.h"
#include "services/media/UserMessageError.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeTranscriptionControl.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using State = AssistantVoiceInputController::State;
using Outcome = test::FakeTranscriptionControl::Outcome;

constexpr MicrophoneSource::Format mono16k{16'000, 1};

struct NoAskBar final : AskBarControl {
    bool isInstalled() override { return false; }
    void setInstalled(bool) override {}
    bool reloadHotkey() override { return true; }
    void unregisterHotkey() override {}
    bool showPanel() override { return false; }
    void closePanel() override {}
    void resetViewModel() override {}
    bool pausedMedia() override { return false; }
    void setPausedMedia(bool) override {}
};

// The chat microphone beside a running wake-word listener and listen mode,
// each over fakes, with a transcription service that answers at once.
struct AssistantVoiceInputTest : ::testing::Test {
    AssistantVoiceInputTest()
    {
        microphone->devices = {{1, QStringLiteral("Mic"), QStringLiteral("mic")}};
        microphone->defaultUid = QStringLiteral("mic");
        VoiceTriggerController::Dependencies triggerDeps;
        triggerDeps.microphone = triggerMicrophone;
        triggerDeps.defaults = &defaults;
        triggerDeps.transcription = transcription;
        triggerDeps.askBar = [this]() -> AskBarControl& { return askBar; };
        triggerDeps.sounds = std::make_shared<InMemorySystemSounds>();
        triggerDeps.readiness.whisperReady = [] { return true; };
        trigger = std::make_unique<VoiceTriggerController>(std::move(triggerDeps));

        ListeningSessionController::Dependencies listenDeps;
        listenDeps.makeSystemAudio = [] { return std::make_unique<test::FakeListenSystemAudio>(); };
        listenDeps.defaults = &defaults;
        listenDeps.transcription = transcription;
        listenDeps.readiness.whisperReady = [] { return true; };
        listening = std::make_unique<ListeningSessionController>(std::move(listenDeps));
        listening->attach();

        controller = makeController();
    }

    std::unique_ptr<AssistantVoiceInputController> makeController()
    {
        auto made = std::make_unique<AssistantVoiceInputController>(
            AssistantVoiceInputController::Dependencies{microphone, &defaults, trigger.get(), listening.get()});
        made->setTranscription(transcription);
        return made;
    }
    void startBoth()
    {
        trigger->start();
        listening->toggle();
        ASSERT_TRUE(QM_PUMP_UNTIL(listening->isListening()));
    }
    // Starts the chat microphone and records `samples` 16 kHz samples.
    void record(long samples)
    {
        controller->toggle();
        ASSERT_EQ(controller->state(), State::recording);
        ASSERT_TRUE(QM_PUMP_UNTIL(microphone->isRunning()));
        microphone->deliverTone(double(samples) / 16'000, mono16k, 0.5f);
    }
    // Stops and waits for the transcription to end, and for the recorder's
    // two stops (the stop and its release) to reach the shared microphone, so
    // a late one never ends the next recording.
    void stopAndWait()
    {
        const int stops = microphone->stops();
        controller->toggle();
        ASSERT_TRUE(QM_PUMP_UNTIL(controller->state() != State::transcribing));
        ASSERT_TRUE(QM_PUMP_UNTIL(microphone->stops() >= stops + 2));
    }

    InMemoryUserDefaults defaults;
    std::shared_ptr<test::FakeMicrophoneSource> microphone = std::make_shared<test::FakeMicrophoneSource>();
    std::shared_ptr<test::FakeMicrophoneSource> triggerMicrophone = std::make_shared<test::FakeMicrophoneSource>();
    std::shared_ptr<test::FakeTranscriptionControl> transcription = std::make_shared<test::FakeTranscriptionControl>();
    NoAskBar askBar;
    std::unique_ptr<VoiceTriggerController> trigger;
    std::unique_ptr<ListeningSessionController> listening;
    std::unique_ptr<AssistantVoiceInputController> controller;
};

TEST_F(AssistantVoiceInputTest, StartingBorrowsBothListenersAndStoppingGivesThemBack)
{
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        SettingsKeys::voiceTriggerEnabled.write(defaults, enabled);
        startBoth();
        record(8'000);
        EXPECT_FALSE(trigger->isActive());
        EXPECT_EQ(trigger->status(), QStringLiteral("Paused while you dictate"));
        EXPECT_TRUE(listening->micSuspendedForDictation());
        stopAndWait();
        EXPECT_EQ(trigger->isActive(), enabled) << "restarted only while the setting is on";
        EXPECT_FALSE(trigger->suspendedForDictation());
        EXPECT_FALSE(listening->micSuspendedForDictation());
        EXPECT_EQ(controller->state(), State::idle);
        EXPECT_EQ(controller->transcript(), QStringLiteral("hello there"));
        trigger->stop();
        listening->stop();
        ASSERT_TRUE(QM_PUMP_UNTIL(!listening->isListening()));
    }

    // A trigger that was off is never started by the chat microphone.
    SettingsKeys::voiceTriggerEnabled.write(defaults, true);
    record(8'000);
    stopAndWait();
    EXPECT_FALSE(trigger->isActive());
}

TEST_F(AssistantVoiceInputTest, TheShortestRecordingIsTranscribedAsAssistantInput)
{
    record(4'799);
    stopAndWait();
    EXPECT_EQ(controller->state(), State::failed);
    EXPECT_EQ(controller->failureMessage(), QStringLiteral("Recording was too short."));
    EXPECT_TRUE(transcription->sampleCalls().empty());

    record(4'800);
    stopAndWait();
    EXPECT_EQ(controller->state(), State::idle);
    const auto calls = transcription->sampleCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].sampleCount, 4'800u);
    EXPECT_EQ(calls[0].sourceName, QStringLiteral("Assistant voice input"));
    EXPECT_FALSE(calls[0].saveToHistory);
    EXPECT_EQ(calls[0].language, std::optional<LanguageChoice>(LanguageChoice::auto_));
    EXPECT_FALSE(calls[0].quiet);
    EXPECT_TRUE(calls[0].interactive);
}

TEST_F(AssistantVoiceInputTest, OutcomesOfTheTranscriptionReachTheStateAndTheTranscript)
{
    struct Case {
        const char* name;
        Outcome outcome;
        QString text;
        State state;
        QString failure;
        QString transcript;
    };
    const Case cases[] = {
        {"words, trimmed", Outcome::text, u"  book the room \n"_qs, State::idle, {}, u"book the room"_qs},
        {"only white space", Outcome::text, u" \n"_qs, State::failed, u"No speech was recognized."_qs, {}},
        {"a failure shows its own text", Outcome::failed, {}, State::failed, u"Speech recognition could not finish."_qs, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transcription->outcome = c.outcome;
        transcription->text = c.text;
        record(8'000);
        stopAndWait();
        EXPECT_EQ(controller->state(), c.state);
        EXPECT_EQ(controller->failureMessage(), c.failure);
        EXPECT_EQ(controller->transcript(), c.transcript);
    }
    EXPECT_TRUE(QM_PUMP_UNTIL(transcription->progressNote == u"Failed: Speech recognition could not finish."_qs));
}

// The failure keeps the cause the failing part knew, whatever its words say,
// so the chat box names that cause; a failure of no known cause has none.
TEST_F(AssistantVoiceInputTest, AFailureCarriesTheCauseItsPartKnew)
{
    const QString noModel = failureCauseText(FailureCause::noModel);
    struct Case {
        const char* name;
        std::exception_ptr failure;
        CausedFailure expected;
    };
    const Case cases[] = {
        {"our error with its cause, in other words",
         std::make_exception_ptr(UserMessageError(u"Модель не готова"_qs, FailureCause::noModel)),
         {noModel, FailureCause::noModel}},
        {"an engine's words that name a cause, read once",
         std::make_exception_ptr(std::runtime_error("The network connection was lost.")),
         {failureCauseText(FailureCause::noNetwork), FailureCause::noNetwork}},
        {"an engine's words of no known cause", std::make_exception_ptr(std::runtime_error("ggml: bad tensor")),
         {u"Speech recognition could not finish."_qs, std::nullopt}},
    };
    transcription->outcome = Outcome::failed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transcription->failure = c.failure;
        record(8'000);
        stopAndWait();
        EXPECT_EQ(controller->state(), State::failed);
        EXPECT_EQ(controller->failure(), c.expected);
    }

    // A recording that heard nothing is the cause of its own sentence.
    transcription->outcome = Outcome::text;
    transcription->text = u" "_qs;
    record(8'000);
    stopAndWait();
    EXPECT_EQ(controller->failure().cause, std::optional(FailureCause::noSpeech));
}

// A microphone that cannot start because the sound server is away carries
// that cause by its error's code, though the server's words do not name it.
TEST_F(AssistantVoiceInputTest, AMicrophoneFailureCarriesTheSoundServersCause)
{
    const struct {
        SystemAudioError error;
        std::optional<FailureCause> cause;
    } cases[] = {
        {SystemAudioError(SystemAudioError::soundServerUnreachable, u"Connection refused"_qs),
         FailureCause::noSoundServer},
        {SystemAudioError(SystemAudioError::streamFailed, u"Device busy"_qs), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.description().toStdString());
        microphone->failure = c.error;
        controller->toggle();
        ASSERT_TRUE(QM_PUMP_UNTIL(controller->state() == State::failed));
        EXPECT_EQ(controller->failure().cause, c.cause);
        EXPECT_EQ(controller->failureMessage(), c.cause ? failureCauseText(*c.cause)
                                                        : u"Chosen microphone — unavailable"_qs);
    }
}

TEST_F(AssistantVoiceInputTest, TheSameWordsTwiceBothReachTheTranscript)
{
    QStringList seen;
    QObject::connect(controller.get(), &AssistantVoiceInputController::transcriptChanged,
                     [&] { seen.append(controller->transcript()); });
    for (int i = 0; i < 2; ++i) {
        record(8'000);
        stopAndWait();
    }
    EXPECT_EQ(seen, (QStringList{QString(), u"hello there"_qs, QString(), u"hello there"_qs}));
}

TEST_F(AssistantVoiceInputTest, APressWhileTranscribingCancelsAndKeepsTheTranscript)
{
    record(8'000);
    stopAndWait();
    transcription->text = QStringLiteral("something newer");
    record(8'000);
    controller->toggle(); // stop: the answer is on its way
    ASSERT_EQ(controller->state(), State::transcribing);
    controller->toggle(); // and cancel before it lands
    EXPECT_EQ(controller->state(), State::idle);
    test::drainMainThread();
    ASSERT_TRUE(QM_PUMP_UNTIL(transcription->sampleCalls().size() == 2));
    test::drainMainThread();
    EXPECT_EQ(controller->state(), State::idle);
    EXPECT_EQ(controller->transcript(), QString()) << "a new start cleared it; the cancelled answer never lands";
}

TEST_F(AssistantVoiceInputTest, WithoutAServiceNothingIsBorrowedAndGoingAwayGivesBothBack)
{
    auto orphan = std::make_unique<AssistantVoiceInputController>(
        AssistantVoiceInputController::Dependencies{microphone, &defaults, trigger.get(), listening.get()});
    SettingsKeys::voiceTriggerEnabled.write(defaults, true);
    startBoth();
    orphan->toggle();
    EXPECT_EQ(orphan->state(), State::failed);
    EXPECT_EQ(orphan->failureMessage(), QStringLiteral("Speech engine is unavailable."));
    EXPECT_TRUE(trigger->isActive());
    EXPECT_FALSE(listening->micSuspendedForDictation());

    record(8'000);
    ASSERT_TRUE(listening->micSuspendedForDictation());
    controller.reset(); // the chat view closes mid-recording
    EXPECT_TRUE(trigger->isActive());
    EXPECT_FALSE(listening->micSuspendedForDictation());
    EXPECT_TRUE(QM_PUMP_UNTIL(!microphone->isRunning()));
}

} // namespace
} // namespace qm
